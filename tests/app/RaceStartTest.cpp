// The wait before a race, headless with the missions cohort on: karts on the start line and the
// track's pads, fans, coins and boxes where the level put them, so nothing is touched, counted or
// boosted before the karts are let go.
#include "app/GameApp.h"
#include "carts/PlayerCartController.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "platform/core/KeyValueStore.h"
#include "progression/BinaryPrefs.h"
#include "progression/MissionManager.h"
#include "race/CartManager.h"
#include "support/FreshLaunch.h"
#include "track/UtilityTally.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kr::test {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

class RaceStartTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { BinaryPrefs::ResetForTests(); }
    void TearDown() override {
        app.reset();
        BinaryPrefs::ResetForTests();
    }

    bool runUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            app->runFrame(kFrameSeconds);
        }
        return done();
    }

    FreshLaunch fresh{"kartrace-race-start-"};
    std::unique_ptr<GameApp> app;
};

TEST_P(RaceStartTest, NothingOnTheTrackIsTouchedOrCountedBeforeTheKartsAreLetGo) {
    const int stage = GetParam();
    KeyValueStore::instance().setInt("level", stage);
    AppOptions options;
    options.headless = true;
    options.seed = 1;
    ABSwitchValues cohort;
    cohort.DailyMissions = true;
    options.switches = cohort;
    app = std::make_unique<GameApp>(options);
    std::string error;
    ASSERT_TRUE(app->start(error)) << error;
    ASSERT_TRUE(runUntil(
        [] {
            return MissionManager::Instance() != nullptr && GameState::Instance() != nullptr &&
                   UtilityTally::Instance() != nullptr;
        },
        60));

    // Every mission at once, out of reach, so each kind of event shows in its own count.
    MissionManager& missions = *MissionManager::Instance();
    for (const auto& mission : missions.m_MissionPool->m_MissionsPool) {
        mission->amount = 1e6f;
        mission->roundToInt = false;
        mission->Init(0);
    }
    while (missions.m_CurrentMissions.size() < missions.m_MissionPool->m_MissionsPool.size()) {
        missions.CreateNewMission();
    }

    app->runFrame(kFrameSeconds); // a moment on the pre-game screen
    GameState::Instance()->StartGame();
    const auto released = [] {
        const CartManager* roster = CartManager::Instance();
        const PlayerCartController* player = roster != nullptr ? roster->playerCart.get() : nullptr;
        return player != nullptr && player->isActive;
    };
    ASSERT_TRUE(runUntil(released, 60 * 10)) << "the countdown never ended";

    const UtilityTally& touched = *UtilityTally::Instance();
    for (size_t kind = 0; kind < UtilityTally::kKinds; ++kind) {
        const std::string name(UtilityTally::nameOf(static_cast<ETouchedUtility>(kind)));
        EXPECT_EQ(touched.allKarts[kind], 0) << name << " touched by a kart";
        EXPECT_EQ(touched.player[kind], 0) << name << " touched by the player";
    }
    for (const MissionData* mission : missions.m_CurrentMissions) {
        EXPECT_EQ(mission->CurrentAmount(), 0.0f) << "mission " << mission->title << " counted";
    }
}

// One stage of each level, and the first stages with fans and with jump pads.
INSTANTIATE_TEST_SUITE_P(Stages, RaceStartTest, ::testing::Values(0, 4, 5, 10, 15),
                         [](const ::testing::TestParamInfo<int>& stage) {
                             return "Stage" + std::to_string(stage.param);
                         });

} // namespace
} // namespace kr::test
