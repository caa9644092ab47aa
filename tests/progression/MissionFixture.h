#pragma once

#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "core/ScopedABSwitchOverride.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/TempFolder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "progression/BinaryPrefs.h"
#include "progression/MissionManager.h"
#include "support/QuietRaceHud.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kr::test {

// The HUD's coin bursts, as the claim asks for them.
class BurstRecordingHud : public QuietRaceHud {
public:
    std::vector<float> bursts;
    void CoinBurst(float amount, Vec2, std::function<void()>) override { bursts.push_back(amount); }
};

// A fresh launch with the missions cohort on (or off): an empty data folder, "Preload" with the
// switches and a race scene holding GameState, a recording HUD and the mission manager with the
// case's pool. Each load of the race scene is a new race; `reload()` is a new process.
class MissionFixture : public ::testing::Test {
protected:
    explicit MissionFixture(bool missionsOn = true) : cohort_(values(missionsOn)) {
        DataFolder::set(folder.path());
        KeyValueStore::resetInstanceForTests();
        BinaryPrefs::ResetForTests();
        GameState::ResetProcessWideState();
        ABTestManager::ResetProcessWideState();
        engine.scenes().add("Preload", [](Scene& scene) {
            scene.createObject("ABTestManager").addComponent<ABTestManager>();
        });
        engine.scenes().add("Main_Small", [this](Scene& scene) {
            SceneObject& managers = scene.createObject("Managers");
            managers.addComponent<GameState>();
            managers.addComponent<BurstRecordingHud>();
            managers.addComponent<MissionManager>().m_MissionPool = pool;
        });
    }
    ~MissionFixture() override {
        GameState::ResetProcessWideState();
        ABTestManager::ResetProcessWideState();
        BinaryPrefs::ResetForTests();
        KeyValueStore::resetInstanceForTests();
        DataFolder::set({});
    }

    static ABSwitchValues values(bool missionsOn) {
        ABSwitchValues v;
        v.DailyMissions = missionsOn;
        return v;
    }

    // A mission of the case's pool.
    MissionData& add(int id, EMissionType type, float amount, float reward, float increaseReward = 0.0f,
                     bool roundToInt = true) {
        auto mission = std::make_unique<MissionData>();
        mission->id = id;
        mission->type = type;
        mission->amount = amount;
        mission->increaseAmount = 1.0f;
        mission->reward = reward;
        mission->increaseRewardAmount = increaseReward;
        mission->roundToInt = roundToInt;
        pool->m_MissionsPool.push_back(std::move(mission));
        return *pool->m_MissionsPool.back();
    }

    // The race scene after its first frame: the manager has begun.
    MissionManager& race() {
        if (ABTestManager::Instance() == nullptr) {
            engine.loadSceneNow("Preload"); // it sends the process on to the race scene
        } else {
            engine.loadSceneNow("Main_Small");
        }
        engine.runFrame(1.0 / 60.0);
        engine.runFrame(1.0 / 60.0);
        MissionManager* missions = MissionManager::Instance();
        EXPECT_NE(missions, nullptr);
        return *missions;
    }
    BurstRecordingHud& hud() { return *engine.scene().findObjectOfType<BurstRecordingHud>(); }

    // What a new process reads from the data folder.
    template <SavedRecord T> std::shared_ptr<T> onDisk(const char* key) {
        BinaryPrefs::ResetForTests();
        return BinaryPrefs::GetClass<T>(key);
    }

    TempFolder folder;
    std::shared_ptr<MissionPoolData> pool = std::make_shared<MissionPoolData>();
    ScopedABSwitchOverride cohort_;
    Engine engine; // last: its objects go first
};

} // namespace kr::test
