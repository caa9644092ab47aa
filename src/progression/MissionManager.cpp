/*
 * Runs the life of the active missions: restore or draw, count, claim, replace, save. onBegin
 * loads the levels record, then the saved missions, and fills free places with random draws.
 * Counted events reach a mission through Increase, while a claim arrives through the OnComplete
 * handler that Watch put on the mission. The handler pays the reward, stores the new level and
 * draws a successor. m_CurrentMissions and watched_ change together: a mission enters both when it
 * becomes active and leaves both when claimed.
 */
#include "progression/MissionManager.h"

#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "core/IRaceCamera.h"
#include "core/IRaceHud.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/scene/Ref.h"
#include "progression/BinaryPrefs.h"

#include <algorithm>
#include <string>

namespace kr {
namespace {

constexpr uint64_t kMissionSeedSalt = 0x6d697373696f6e73ull;
constexpr float kBurstCoinsPerRewardCoin = 0.1f; // a reward of 100 bursts 10 coin icons

// Without an ABTestManager the player counts as outside the cohort.
bool missionsCohort() {
    const ABTestManager* ab = ABTestManager::Instance();
    return ab != nullptr && ab->DailyMissions();
}

} // namespace

void MissionManager::onCreate() {
    // Continue reloads the scene through GameState: the race's progress is written on the way out.
    GameState::OnBeforeLoading += [self = Ref<MissionManager>(this)] {
        // The handler holds a Ref instead of a bare pointer, so it does nothing once the manager
        // can no longer be reached through it.
        if (MissionManager* manager = self.get()) {
            manager->SaveMissionData();
        }
    };
}

// The order matters. Levels come first because CreateNewMission reads them, and saved missions
// come before the draws so that a draw can exclude them. Subscribers are told last, when the list
// is full.
void MissionManager::onBegin() {
    if (!missionsCohort() || m_MissionPool == nullptr) {
        return;
    }
    // The same global state gives the same sequence of mission draws.
    random_.seed(Random::global().state()[0] ^ kMissionSeedSalt);

    if (BinaryPrefs::HasKey(c_MISSIONS_LEVEL_ID, false)) {
        m_SerializableMissionLevel = BinaryPrefs::GetClass<SerializableMissionsLevel>(c_MISSIONS_LEVEL_ID);
    }
    if (m_SerializableMissionLevel == nullptr) {
        // First start (or a levels file of another kind, which the store has logged): every mission
        // of the pool at level 0, stored at once.
        m_SerializableMissionLevel = std::make_shared<SerializableMissionsLevel>();
        for (int i = 0; i < m_MissionPool->MissionCount(); ++i) {
            m_SerializableMissionLevel->missionsLevel[i] = 0;
        }
        BinaryPrefs::SetClass(c_MISSIONS_LEVEL_ID, m_SerializableMissionLevel);
    }

    if (BinaryPrefs::HasKey(c_MISSIONS_ID, false)) {
        if (const auto saved = BinaryPrefs::GetClass<SerializableMissionPool>(c_MISSIONS_ID)) {
            for (const SerializableMission& entry : saved->serializableMissions) {
                MissionData* mission = m_MissionPool->GetMissionDataByID(entry.id);
                // Checked before Init, which would otherwise wipe the progress already restored
                // for a mission listed twice.
                const bool active = std::find(m_CurrentMissions.begin(), m_CurrentMissions.end(), mission) !=
                                    m_CurrentMissions.end();
                if (mission == nullptr || active) {
                    // A mission taken out of the pool since the save, or a list naming one twice: the
                    // rest of the save still holds.
                    Log::warning("saved mission " + std::to_string(entry.id) +
                                 " skipped: " + (mission == nullptr ? "not in the pool" : "listed twice"));
                    continue;
                }
                // Init has to precede SetCurrentAmount because it resets progress to 0. Goal and
                // reward are not in the save; Init works them out again from the authored values
                // and the saved level.
                mission->Init(entry.level);
                mission->SetCurrentAmount(entry.currentAmount);
                Watch(*mission);
                m_CurrentMissions.push_back(mission);
            }
        }
    }
    // The second bound matters for a pool smaller than the maximum: CreateNewMission would add
    // nothing there and the loop would not end.
    while (static_cast<int>(m_CurrentMissions.size()) < c_MAX_MISSION_COUNT &&
           static_cast<int>(m_CurrentMissions.size()) < m_MissionPool->MissionCount()) {
        CreateNewMission();
    }
    OnMissionsInitialized.invoke(m_CurrentMissions);
}

void MissionManager::onQuit() {
    SingletonMB<MissionManager>::onQuit();
    SaveMissionData();
}

// Only the first active mission of the type receives the amount. With no match, Increase gets null
// and neither counts nor notifies.
void MissionManager::IncreaseValueByType(EMissionType type, float amount) {
    const auto found = std::find_if(m_CurrentMissions.begin(), m_CurrentMissions.end(),
                                    [type](const MissionData* mission) { return mission->type == type; });
    Increase(found != m_CurrentMissions.end() ? *found : nullptr, amount);
}

void MissionManager::IncreaseValueByID(int id, float amount) {
    const auto found = std::find_if(m_CurrentMissions.begin(), m_CurrentMissions.end(),
                                    [id](const MissionData* mission) { return mission->id == id; });
    Increase(found != m_CurrentMissions.end() ? *found : nullptr, amount);
}

void MissionManager::Increase(MissionData* mission, float amount) {
    if (mission == nullptr) {
        return;
    }
    // SetProgress limits the sum: progress 8 plus 5 against a goal of 10 stops at 10. Subscribers
    // are told even if the progress did not move.
    mission->SetProgress(mission->CurrentAmount() + amount);
    OnMissionsUpdated.invoke();
}

// Adds one drawn mission at its recorded level, or level 0 if none is recorded. It neither
// notifies nor saves; onBegin and OnMissionComplete announce the finished list themselves.
void MissionManager::CreateNewMission() {
    if (m_MissionPool == nullptr) {
        return;
    }
    MissionData* mission = m_MissionPool->GetRandomMissionData(m_CurrentMissions, random_);
    if (mission == nullptr) {
        return; // every mission of the pool is active already
    }
    int level = 0;
    if (m_SerializableMissionLevel != nullptr) {
        const auto stored = m_SerializableMissionLevel->missionsLevel.find(mission->id);
        level = stored != m_SerializableMissionLevel->missionsLevel.end() ? stored->second : 0;
    }
    mission->Init(level);
    Watch(*mission);
    m_CurrentMissions.push_back(mission);
}

bool MissionManager::IsOneMissionCompleted() const {
    return std::any_of(m_CurrentMissions.begin(), m_CurrentMissions.end(),
                       [](const MissionData* mission) { return mission->IsComplete(); });
}

void MissionManager::SaveMissionData() {
    // A new record is built for each save, so one handed to the store earlier is not altered in
    // place.
    auto pool = std::make_shared<SerializableMissionPool>();
    for (const MissionData* mission : m_CurrentMissions) {
        pool->serializableMissions.push_back({mission->id, mission->Level(), mission->CurrentAmount()});
    }
    BinaryPrefs::SetClass(c_MISSIONS_ID, pool);
    BinaryPrefs::ForceSave();
}

void MissionManager::OnDestroySpecific() {
    SingletonMB<MissionManager>::OnDestroySpecific();
    OnMissionsInitialized.clear();
    // The missions outlive this scene with the pool; the next scene's manager watches them afresh.
    for (const auto& [mission, ticket] : watched_) {
        // The handler captures this manager, so one left on a mission would call into a destroyed
        // object at the next claim.
        mission->OnComplete.remove(ticket);
    }
    watched_.clear();
}

// Call it once per activation. Two handlers on one mission would both run on a claim and pay the
// reward twice.
void MissionManager::Watch(MissionData& mission) {
    MissionData* watchedMission = &mission;
    const auto ticket = mission.OnComplete.add([this](MissionData& claimed) { OnMissionComplete(claimed); });
    watched_.emplace_back(watchedMission, ticket);
}

// Runs inside the mission's OnComplete, when its level has already gone up but its reward is still
// the claimed one. With reward 100 and increaseRewardAmount 50, a claim at level 2 pays 200 and
// records level 3.
void MissionManager::OnMissionComplete(MissionData& mission) {
    const auto entry = std::find_if(watched_.begin(), watched_.end(),
                                    [&mission](const auto& watched) { return watched.first == &mission; });
    if (entry != watched_.end()) {
        mission.OnComplete.remove(entry->second);
        watched_.erase(entry);
    }
    // Taken off the list before the draw, so the same mission may be drawn again. The reward is
    // read before the draw too, since Init would then overwrite it.
    std::erase(m_CurrentMissions, &mission);
    const float paid = mission.CurrentReward();
    if (GameState* game = GameState::Instance()) {
        game->AddCoins(paid, false);
    }
    // The reward is in the balance now; the claim below is saved at once, so the coins are too.
    KeyValueStore::instance().save();
    Burst(paid * kBurstCoinsPerRewardCoin);
    if (m_SerializableMissionLevel == nullptr) {
        m_SerializableMissionLevel = std::make_shared<SerializableMissionsLevel>();
    }
    // Recorded before CreateNewMission, which looks the level up here if it draws this mission
    // again.
    m_SerializableMissionLevel->missionsLevel[mission.id] = mission.Level();
    BinaryPrefs::SetClass(c_MISSIONS_LEVEL_ID, m_SerializableMissionLevel);
    CreateNewMission();
    OnMissionsInitialized.invoke(m_CurrentMissions);
    // Saved after the draw, so the stored list holds the successor and not the claimed mission.
    SaveMissionData();
}

void MissionManager::Burst(float coins) const {
    IRaceHud* hud = IRaceHud::Instance();
    const IRaceCamera* camera = IRaceCamera::Instance();
    if (hud == nullptr) {
        return;
    }
    // The centre is the fallback; the kart's projected position replaces it when both a camera and
    // a body position are available.
    Vec2 point = camera != nullptr ? camera->ScreenSize() * 0.5f : Vec2();
    const std::optional<Vec3> body = playerBodyPosition ? playerBodyPosition() : std::nullopt;
    if (camera != nullptr && body) {
        const Vec3 screen = camera->WorldToScreenPoint(*body);
        point = Vec2(screen.x, screen.y);
    }
    hud->CoinBurst(coins, point, [] {});
}

} // namespace kr
