// The missions: goal and reward per level, how counting moves the progress, and the manager's
// start, claim and save through the saved-object store.
#include "MissionFixture.h"

#include "platform/core/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kr::test {
namespace {

TEST(MissionDataTest, GoalAndRewardGrowPerLevelAndRoundHalvesToEven) {
    struct Case {
        bool roundToInt;
        int level;
        float goal;
        float reward;
    };
    // amount 5 + 2.5 per level, reward 50 + 25 per level.
    const std::vector<Case> cases{
        {true, 0, 5.0f, 50.0f},  {true, 1, 8.0f, 75.0f},    {true, 3, 12.0f, 125.0f},
        {false, 1, 7.5f, 75.0f}, {false, 3, 12.5f, 125.0f},
    };
    for (const Case& c : cases) {
        MissionData mission;
        mission.amount = 5.0f;
        mission.increaseAmount = 2.5f;
        mission.reward = 50.0f;
        mission.increaseRewardAmount = 25.0f;
        mission.roundToInt = c.roundToInt;
        // Progress is put in before Init, so the zero checked below must come from Init and not
        // from a fresh object.
        mission.SetCurrentAmount(3.0f);
        mission.Init(c.level);
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.roundToInt ? " rounded" : ""));
        EXPECT_EQ(mission.Level(), c.level);
        EXPECT_FLOAT_EQ(mission.ObjectiveAmount(), c.goal);
        EXPECT_FLOAT_EQ(mission.CurrentReward(), c.reward);
        EXPECT_EQ(mission.CurrentAmount(), 0.0f) << "a level starts from nothing";
    }
}

// Rounding works on the new total, not on the added step, so a small step on a whole mission is
// lost rather than saved up: 3 + 0.4 gives 3.4, goes back to 3, and the next 0.4 starts from 3
// again.
TEST(MissionDataTest, CountingHoldsProgressWithinTheGoalAndWholeMissionsStayWhole) {
    struct Case {
        bool roundToInt;
        float from;
        float added;
        float expected;
    };
    const std::vector<Case> cases{
        {false, 9.0f, 5.0f, 10.0f},  // clamped at the goal of 10
        {false, 10.0f, 1.0f, 10.0f}, // complete: further counts change nothing
        {false, 1.0f, -5.0f, 0.0f},  // driving backwards never goes below nothing
        {false, 2.0f, 0.9f, 2.9f},
        {true, 3.0f, 0.4f, 3.0f}, // steps under a half never move a whole mission
        {true, 3.0f, 0.6f, 4.0f},
        {true, 2.0f, 0.5f, 2.0f}, // 2.5 goes to the even neighbour
        {true, 3.0f, 0.5f, 4.0f},
    };
    for (const Case& c : cases) {
        MissionData mission;
        mission.amount = 10.0f;
        mission.roundToInt = c.roundToInt;
        // Init has to come before the starting amount, because it sets the progress back to zero.
        mission.Init(0);
        mission.SetCurrentAmount(c.from);
        // SetProgress takes the new total, not the step. SetCurrentAmount above only places the
        // starting point; the clamping and rounding under test happen here.
        mission.SetProgress(mission.CurrentAmount() + c.added);
        EXPECT_FLOAT_EQ(mission.CurrentAmount(), c.expected)
            << c.from << " + " << c.added << (c.roundToInt ? " rounded" : "");
    }
}

using MissionManagerTest = MissionFixture;

TEST_F(MissionManagerTest, TheFirstStartStoresEveryLevelAtZeroAndDrawsOneMissionAtLevelZero) {
    for (int id = 0; id < 4; ++id) {
        add(id, EMissionType::KILL, 3.0f, 10.0f);
    }
    std::vector<std::vector<MissionData*>> announced;
    // The listener goes in before race(), since the manager announces its missions while it
    // starts. It comes out right after: the event is static and outlives this test, while the
    // lambda refers to a local vector.
    const auto ticket = MissionManager::OnMissionsInitialized.add(
        [&](const std::vector<MissionData*>& missions) { announced.push_back(missions); });
    MissionManager& missions = race();
    MissionManager::OnMissionsInitialized.remove(ticket);

    // Read without onDisk, so this shows that the store has the record, not that a file does.
    const auto levels = BinaryPrefs::GetClass<SerializableMissionsLevel>(MissionManager::c_MISSIONS_LEVEL_ID);
    ASSERT_NE(levels, nullptr) << "the levels record is stored at once";
    EXPECT_EQ(levels->missionsLevel, (std::map<int, int>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    ASSERT_EQ(missions.m_CurrentMissions.size(), 1u);
    EXPECT_EQ(missions.m_CurrentMissions.front()->Level(), 0);
    EXPECT_EQ(missions.m_CurrentMissions.front()->CurrentAmount(), 0.0f);
    ASSERT_EQ(announced.size(), 1u);
    // The vectors hold pointers, so equality means that listeners get the very mission objects the
    // manager works with.
    EXPECT_EQ(announced.front(), missions.m_CurrentMissions);
}

// The numbers at level 2: goal 10 + 2 * 1 = 12, which the saved progress just meets; reward 30 + 2
// * 10 = 50; coins 5 + 50 = 55; burst 50 / 10 = 5.
TEST_F(MissionManagerTest, AClaimPaysTheLevelsRewardBurstsATenthInCoinsAndStoresTheNextLevel) {
    MissionData& mission = add(7, EMissionType::COINS, 10.0f, 30.0f, 10.0f);
    add(8, EMissionType::KILL, 3.0f, 10.0f);
    auto saved = std::make_shared<SerializableMissionPool>();
    saved->serializableMissions = {{7, 2, 12.0f}}; // level 2: goal 12, reward 50
    BinaryPrefs::SetClass(MissionManager::c_MISSIONS_ID, saved);
    // ForceSave writes the record and drops the cache, so the manager starts from what the file
    // holds and not from the object built here.
    BinaryPrefs::ForceSave();
    MissionManager& missions = race();
    ASSERT_EQ(missions.m_CurrentMissions, std::vector<MissionData*>{&mission});
    ASSERT_TRUE(mission.IsComplete());
    GameState::coins = 5.0f;

    // The claim is finished within this call: no frame runs between it and the checks below.
    mission.OnMissionComplete();

    EXPECT_FLOAT_EQ(GameState::coins, 55.0f) << "the level-2 reward, without the coin upgrade";
    // A second store opened on the same file sees only what was written, not what the running
    // instance holds in memory.
    EXPECT_FLOAT_EQ(KeyValueStore(KeyValueStore::instance().file()).getFloat("coins", 0.0f), 55.0f)
        << "the reward is on disk with the claim";
    EXPECT_EQ(hud().bursts, std::vector<float>{5.0f});
    ASSERT_EQ(missions.m_CurrentMissions.size(), 1u) << "a new mission is drawn";
    EXPECT_EQ(mission.Level(), 3);
    const auto levels = onDisk<SerializableMissionsLevel>(MissionManager::c_MISSIONS_LEVEL_ID);
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->missionsLevel.at(7), 3);
    const auto active = onDisk<SerializableMissionPool>(MissionManager::c_MISSIONS_ID);
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(active->serializableMissions.size(), 1u);
    // The test doesn't fix which mission is drawn after the claim, so the saved entry is compared
    // with whatever the manager now holds.
    const MissionData* drawn = missions.m_CurrentMissions.front();
    EXPECT_EQ(active->serializableMissions.front(), (SerializableMission{drawn->id, drawn->Level(), 0.0f}));
}

// With a single mission in the pool, each draw has to return it. It pays 20 at level 0 and 20 + 10
// = 30 at level 1.
TEST_F(MissionManagerTest, TwoClaimsOfTheSameMissionRaiseItsStoredLevelTwice) {
    MissionData& only = add(3, EMissionType::BOOST, 2.0f, 20.0f, 10.0f);
    MissionManager& missions = race();
    for (int claim = 1; claim <= 2; ++claim) {
        ASSERT_EQ(missions.m_CurrentMissions, std::vector<MissionData*>{&only}) << "drawn again";
        // 100 is far over both goals, 2 and then 3, so one count completes the mission at either
        // level.
        missions.IncreaseValueByType(EMissionType::BOOST, 100.0f);
        only.OnMissionComplete();
        const auto levels = onDisk<SerializableMissionsLevel>(MissionManager::c_MISSIONS_LEVEL_ID);
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(levels->missionsLevel.at(3), claim);
        EXPECT_EQ(only.Level(), claim) << "drawn again at its new level";
    }
    EXPECT_FLOAT_EQ(GameState::coins, 20.0f + 30.0f);
}

// Progress is 2 of 3 when the first race ends, so one more kill in the second completes it. The
// mission object belongs to the fixture's pool and outlives both managers; a first manager still
// listening to it would pay too, giving 80 coins and two bursts.
TEST_F(MissionManagerTest, AMissionKeptOverARaceComesBackWithItsProgressAndIsPaidOnce) {
    MissionData& mission = add(0, EMissionType::KILL, 3.0f, 40.0f);
    race().IncreaseValueByType(EMissionType::KILL, 2.0f);
    // Continue: the progress is saved on the way to the next race's scene.
    GameState::Instance()->LoadLevel();
    MissionManager& next = race();
    ASSERT_EQ(next.m_CurrentMissions, std::vector<MissionData*>{&mission});
    EXPECT_EQ(mission.CurrentAmount(), 2.0f);

    next.IncreaseValueByType(EMissionType::KILL, 1.0f);
    mission.OnMissionComplete();
    EXPECT_FLOAT_EQ(GameState::coins, 40.0f) << "the first race's manager is gone and pays nothing";
    EXPECT_EQ(hud().bursts.size(), 1u);
}

// The unknown id comes first, so loading has to go on past it to reach mission 4. Its 9.5 is over
// the goal of 5 + 1 = 6 and isn't whole, though the mission rounds: loading neither clamps nor
// rounds, unlike SetProgress.
TEST_F(MissionManagerTest, ASavedMissionIsTakenAsSavedAndAnIdNoLongerInThePoolIsSkipped) {
    MissionData& mission = add(4, EMissionType::ITEMS, 5.0f, 10.0f);
    auto saved = std::make_shared<SerializableMissionPool>();
    saved->serializableMissions = {{99, 0, 1.0f}, {4, 1, 9.5f}}; // goal 6 at level 1, progress over it
    BinaryPrefs::SetClass(MissionManager::c_MISSIONS_ID, saved);
    BinaryPrefs::ForceSave();
    MissionManager& missions = race();
    ASSERT_EQ(missions.m_CurrentMissions, std::vector<MissionData*>{&mission});
    EXPECT_EQ(mission.Level(), 1);
    EXPECT_EQ(mission.CurrentAmount(), 9.5f) << "the save is not clamped";
}

// TEST_F builds its fixture without arguments, so turning the cohort off takes a class of its own.
class MissionsOffTest : public MissionFixture {
protected:
    MissionsOffTest() : MissionFixture(false) {}
};

TEST_F(MissionsOffTest, NothingIsDrawnNothingCountsAndContinueSavesAnEmptyList) {
    MissionData& mission = add(0, EMissionType::KILL, 3.0f, 40.0f);
    MissionManager& missions = race();
    EXPECT_TRUE(missions.m_CurrentMissions.empty());
    missions.IncreaseValueByType(EMissionType::KILL, 2.0f);
    EXPECT_EQ(mission.CurrentAmount(), 0.0f);
    // With true, HasKey asks the file and not the cache: no levels record was written.
    EXPECT_FALSE(BinaryPrefs::HasKey(MissionManager::c_MISSIONS_LEVEL_ID, true));

    GameState::Instance()->LoadLevel();
    // An empty record is not the same as no record, which would come back as null.
    const auto active = onDisk<SerializableMissionPool>(MissionManager::c_MISSIONS_ID);
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->serializableMissions.empty());
}

} // namespace
} // namespace kr::test
