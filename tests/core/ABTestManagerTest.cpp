/*
 * Checks the experiment switches' default values and how their manager comes to exist: Preload
 * creates it, it asks for the race scene and it outlives the scene change. Scene loads are queued
 * and carried out by a later frame, so the tests read pendingSceneLoad() first and the scene
 * itself after runFrames(). Asking for the manager when there is none has a side effect, a request
 * for Preload, so the places where Instance() is called are part of what is tested.
 */
#include "CoreFixture.h"

#include "core/ScopedABSwitchOverride.h"

#include <utility>

namespace kr::test {
namespace {

using ABTestManagerTest = CoreFixture;

TEST(ABSwitches, ProductValuesAreAllOffButUtilityUnlocking) {
    using Switch = bool (ABTestManager::*)() const;
    // Pointers to the getters let one loop call them all and name the one that is on.
    const std::pair<const char*, Switch> switches[] = {
        {"NewEnemyBehavior", &ABTestManager::NewEnemyBehavior},
        {"MediumEnemyDifficulty", &ABTestManager::MediumEnemyDifficulty},
        {"ReducedAdFrequency", &ABTestManager::ReducedAdFrequency},
        {"AlteredMapOrder", &ABTestManager::AlteredMapOrder},
        {"NewEndLevel", &ABTestManager::NewEndLevel},
        {"Railing", &ABTestManager::Railing},
        {"ShowKillingOnBoarding", &ABTestManager::ShowKillingOnBoarding},
        {"ABNoStartScreen", &ABTestManager::ABNoStartScreen},
        {"KartGrowth", &ABTestManager::KartGrowth},
        {"ItemUnlockingAnimation", &ABTestManager::ItemUnlockingAnimation},
        {"ThreeItemUnlockingAnimation", &ABTestManager::ThreeItemUnlockingAnimation},
        {"CounterVersion", &ABTestManager::CounterVersion},
        {"NewMaps", &ABTestManager::NewMaps},
        {"DailyMissions", &ABTestManager::DailyMissions},
        {"ImprovedAI", &ABTestManager::ImprovedAI},
    };
    const ABTestManager manager;
    for (const auto& [name, readSwitch] : switches) {
        EXPECT_FALSE((manager.*readSwitch)()) << name;
    }
    // Its stored value is off like every other's; the property alone reads on.
    ASSERT_FALSE(ABSwitchValues{}.NewRacingUtilityUnlocking);
    EXPECT_TRUE(manager.NewRacingUtilityUnlocking());
    EXPECT_EQ(manager.RaceSceneName(), "Main_Small");
}

TEST_F(ABTestManagerTest, PreloadHandsOverToTheRaceSceneAndTheManagerStays) {
    engine.loadSceneNow("Preload");
    ABTestManager* manager = ABTestManager::Instance();
    ASSERT_NE(manager, nullptr);
    // The race is only asked for at this point; the next frame loads it.
    EXPECT_EQ(engine.pendingSceneLoad(), "Main_Small");

    runFrames(1);

    EXPECT_EQ(engine.scene().name(), "Main_Small");
    EXPECT_EQ(ABTestManager::Instance(), manager);
    EXPECT_NE(GameState::Instance(), nullptr);
}

TEST_F(ABTestManagerTest, MissingManagerAsksForPreloadOnlyOnce) {
    int preloadBuilds = 0;
    // Takes the place of the fixture's Preload, so the request is met but still leaves no manager
    // behind.
    engine.scenes().add("Preload", [&](Scene&) { ++preloadBuilds; }); // a Preload that brings no manager
    engine.loadSceneNow("Main_Small");

    // This query is what asks for Preload, as the next line shows.
    EXPECT_EQ(ABTestManager::Instance(), nullptr);
    EXPECT_EQ(engine.pendingSceneLoad(), "Preload");
    runFrames(1);
    ASSERT_EQ(preloadBuilds, 1);

    EXPECT_EQ(ABTestManager::Instance(), nullptr);
    // The second failed query must not ask again, or a Preload without a manager would be loaded
    // over and over.
    EXPECT_EQ(engine.pendingSceneLoad(), "");
    runFrames(1);
    EXPECT_EQ(preloadBuilds, 1);
}

TEST_F(ABTestManagerTest, NewManagerAllowsTheNextRequest) {
    engine.loadSceneNow("Main_Small");
    // Not just a check: without this query nothing would have asked for Preload, and the frames
    // below would stay in the race scene.
    ASSERT_EQ(ABTestManager::Instance(), nullptr);
    runFrames(2); // Preload, then the race it loads
    ABTestManager* manager = ABTestManager::Instance();
    ASSERT_NE(manager, nullptr);

    // Gone again (say, destroyed by mistake): the next query asks for Preload afresh.
    manager->object().destroy();
    // The destroyed manager is looked for only after a frame has run, which lets the removal
    // finish.
    runFrames(1);
    EXPECT_EQ(ABTestManager::Instance(), nullptr);
    EXPECT_EQ(engine.pendingSceneLoad(), "Preload");
}

TEST_F(ABTestManagerTest, SecondCopyFromAReloadedPreloadRemovesItselfAndStillLoadsTheRace) {
    engine.loadSceneNow("Preload");
    runFrames(1);
    ABTestManager* manager = ABTestManager::Instance();
    ASSERT_NE(manager, nullptr);

    engine.loadScene("Preload");
    runFrames(1); // the reload: the copy is created and asks for the race
    EXPECT_EQ(engine.pendingSceneLoad(), "Main_Small");
    runFrames(1);

    EXPECT_EQ(engine.scene().name(), "Main_Small");
    // The first manager must be the one that stays, as pointers to it may be held across the
    // reload; the count below shows that the copy is gone.
    EXPECT_EQ(ABTestManager::Instance(), manager);
    EXPECT_EQ(engine.scene().findObjectsOfType<ABTestManager>().size(), 1u);
}

TEST_F(ABTestManagerTest, CohortCheckLoadsTheVariantsRaceScene) {
    engine.loadSceneNow("Preload");
    runFrames(1);
    ABSwitchValues variant;
    variant.ABNoStartScreen = true;
    // The override lasts as long as this object, so it has to be a named local that is alive when
    // the cohort is checked.
    const ScopedABSwitchOverride override(variant);

    ABTestManager::Instance()->CheckPlayerCohort();
    runFrames(1);

    EXPECT_EQ(engine.scene().name(), "ABNoStartScreenMain");
}

} // namespace
} // namespace kr::test
