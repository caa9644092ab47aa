#pragma once

#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/TempFolder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "progression/UserProgression.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kr::test {

// Writes every notification of GameState's lists into a shared journal, tagged with the race it
// belongs to, so that a test can read the order and tell one race's subscribers from the next.
class FlowRecorder : public Component {
public:
    FlowRecorder(std::vector<std::string>& journal, std::string race)
        : journal_(&journal), race_(std::move(race)) {}

    void onCreate() override {
        auto note = [this](const char* what) { return [this, what] { journal_->push_back(race_ + what); }; };
        GameState::OnPreGame.add(note(":PreGame"));
        GameState::OnInGame.add(note(":InGame"));
        GameState::OnGameEnd.add(note(":GameEnd"));
        GameState::OnPostGame.add(note(":PostGame"));
        GameState::OnBeforeLoading.add(note(":BeforeLoading"));
        GameState::OnGameStart.add(note(":GameStart"));
        GameState::OnGameStateChanged.add([this](EGameState state) {
            journal_->push_back(race_ + ":changed:" + std::string(ToString(state)));
        });
    }

private:
    std::vector<std::string>* journal_;
    std::string race_;
};

// A fresh launch for every case: an empty data folder and store, the process-wide values as a new
// process has them, and an engine with the game's three scenes built from small stand-ins.
// "Main_Small" and "ABNoStartScreenMain" hold a GameState and a FlowRecorder named after the load
// ("race1", "race2", ...).
class CoreFixture : public ::testing::Test {
protected:
    CoreFixture() {
        DataFolder::set(folder.path());
        KeyValueStore::resetInstanceForTests();
        GameState::ResetProcessWideState();
        ABTestManager::ResetProcessWideState();
        progression->upgrades[UpgradeType::Coins] = {
            "Coins", {1.0f, 2.0f}, {100.0f, 200.0f}, "%", Curve::linear(0.0f, 100.0f, 1.0f, 1000.0f), 10};
        engine.scenes().add("Preload", [](Scene& scene) {
            scene.createObject("ABTestManager").addComponent<ABTestManager>();
        });
        const auto race = [this](Scene& scene) {
            SceneObject& managers = scene.createObject("GameState");
            managers.addComponent<FlowRecorder>(journal, "race" + std::to_string(++raceLoads));
            managers.addComponent<GameState>().userProgression = progression;
        };
        engine.scenes().add("Main_Small", race);
        engine.scenes().add("ABNoStartScreenMain", race);
    }

    ~CoreFixture() override {
        GameState::ResetProcessWideState();
        ABTestManager::ResetProcessWideState();
        KeyValueStore::resetInstanceForTests();
        DataFolder::set({});
    }

    void runFrames(int count, double realSeconds = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            engine.runFrame(realSeconds);
        }
    }

    // The race scene after its first frame: GameState has begun and is in PreGame.
    GameState& startRace(const std::string& scene = "Main_Small") {
        engine.loadSceneNow(scene);
        runFrames(1);
        GameState* game = GameState::Instance();
        EXPECT_NE(game, nullptr);
        return *game;
    }

    // What a new process would read from disk now.
    int intOnDisk(const std::string& key, int fallback) const {
        return KeyValueStore(KeyValueStore::instance().file()).getInt(key, fallback);
    }
    float floatOnDisk(const std::string& key, float fallback) const {
        return KeyValueStore(KeyValueStore::instance().file()).getFloat(key, fallback);
    }

    TempFolder folder;
    std::shared_ptr<UserProgression> progression = std::make_shared<UserProgression>();
    std::vector<std::string> journal;
    int raceLoads = 0;
    Engine engine; // last: its objects go before the journal they write to
};

} // namespace kr::test
