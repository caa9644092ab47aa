/*
 * Drives GameState through races in a running Engine and checks the order of its notifications,
 * its counters and what reaches the disk. A case that needs stored values writes them to
 * KeyValueStore before startRace, since GameState reads them as the scene starts, then acts on the
 * race and compares the journal filled by FlowRecorder. State, level and coins are static and
 * outlive a scene, while postGameSuccess and the round's tally belong to one GameState object, so
 * a case that reloads fetches the new object through Instance(). The last cases cover the
 * automatic start and how Instance() chooses its object.
 */
#include "CoreFixture.h"

#include "core/ScopedABSwitchOverride.h"
#include "platform/core/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace kr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using GameStateTest = CoreFixture;

TEST_F(GameStateTest, FreshInstallStartsInPreGameWithDefaults) {
    GameState& game = startRace();

    EXPECT_EQ(GameState::currentGameState, EGameState::PreGame);
    EXPECT_EQ(GameState::level, 0);
    EXPECT_EQ(GameState::coins, 0.0f);
    EXPECT_TRUE(game.hapticsEnabled);
    EXPECT_TRUE(game.soundEnabled);
    // Entering a state runs that state's own list first and OnGameStateChanged after it.
    EXPECT_THAT(journal, ElementsAre("race1:PreGame", "race1:changed:PreGame"));
    EXPECT_EQ(engine.time().targetFrameRate(), 60);
    EXPECT_FALSE(engine.time().verticalSync());
}

TEST_F(GameStateTest, StoredCountersAreReadAtSceneStart) {
    KeyValueStore::instance().setInt("level", 4);
    KeyValueStore::instance().setFloat("coins", 12.5f);

    startRace();

    EXPECT_EQ(GameState::level, 4);
    EXPECT_EQ(GameState::coins, 12.5f);
}

// The settings screen writes 1 and -1; anything but 1 must read as off.
class StoredSwitchTest : public CoreFixture, public ::testing::WithParamInterface<std::pair<int, bool>> {};

// The stored 2 tells a comparison with exactly 1 from a check for nonzero or positive, which would
// both read it as on.
TEST_P(StoredSwitchTest, OnlyOneReadsAsOn) {
    const auto [stored, expectedOn] = GetParam();
    KeyValueStore::instance().setInt("haptics", stored);
    KeyValueStore::instance().setInt("sound", stored);

    const GameState& game = startRace();

    EXPECT_EQ(game.hapticsEnabled, expectedOn);
    EXPECT_EQ(game.soundEnabled, expectedOn);
}

INSTANTIATE_TEST_SUITE_P(StoredValues, StoredSwitchTest,
                         ::testing::Values(std::pair{1, true}, std::pair{-1, false}, std::pair{0, false},
                                           std::pair{2, false}));

TEST_F(GameStateTest, StartGameRunsOtherSubscribersBeforeEnteringInGame) {
    GameState& game = startRace();
    // Drops the PreGame entries that startRace has already caused, so that only the start itself
    // is compared.
    journal.clear();

    game.StartGame();

    EXPECT_TRUE(GameState::s_HasStart);
    EXPECT_EQ(GameState::currentGameState, EGameState::InGame);
    EXPECT_THAT(journal, ElementsAre("race1:GameStart", "race1:InGame", "race1:changed:InGame"));
}

// A won race enters PostGame from within the change to EndGame, so the inner state's two entries
// come before the outer state's. The outer change finishes last, which is why the current state
// reads EndGame and not PostGame.
TEST_F(GameStateTest, WonRaceNestsPostGameInsideEndGameAfterFlushingTheLevel) {
    KeyValueStore::instance().setInt("level", 4);
    GameState& game = startRace();
    game.StartGame();
    journal.clear();
    // Stays at -1 if OnPostGame never fires, so the check for 5 also proves that the subscriber
    // ran.
    int levelOnDiskAtPostGame = -1;
    // intOnDisk opens a second store on the same file, so a level raised only in memory would not
    // show up here. The new level has to be on disk before the PostGame subscribers run.
    GameState::OnPostGame.add([&] { levelOnDiskAtPostGame = intOnDisk("level", -1); });

    // Must be set before the change to EndGame: it is what makes the race count as won, raising
    // the level from 4 to 5.
    game.postGameSuccess = true;
    const EGameState result = GameState::SetGameState(EGameState::EndGame);

    EXPECT_EQ(result, EGameState::EndGame);
    EXPECT_EQ(GameState::currentGameState, EGameState::EndGame);
    EXPECT_THAT(journal, ElementsAre("race1:PostGame", "race1:changed:PostGame", "race1:GameEnd",
                                     "race1:changed:EndGame"));
    EXPECT_EQ(levelOnDiskAtPostGame, 5);
    EXPECT_EQ(GameState::level, 5);
    EXPECT_EQ(intOnDisk("level", -1), 5);
}

// Without postGameSuccess the change to EndGame skips PostGame and leaves the level at 4. The
// store is still flushed: the 7 coins, added to a balance of 0, can be read back from the file.
TEST_F(GameStateTest, LostRaceKeepsTheLevelButStillFlushesTheStore) {
    KeyValueStore::instance().setInt("level", 4);
    GameState& game = startRace();
    game.StartGame();
    game.AddCoins(7.0f, false);
    journal.clear();

    GameState::SetGameState(EGameState::EndGame);

    EXPECT_THAT(journal, ElementsAre("race1:GameEnd", "race1:changed:EndGame"));
    EXPECT_EQ(GameState::level, 4);
    EXPECT_EQ(intOnDisk("level", -1), 4);
    EXPECT_EQ(floatOnDisk("coins", -1.0f), 7.0f);
}

// One call of AddCoins on a balance of 100. The factor is 1 plus the bought fraction of the
// stages: stage 5 of 10 gives 1.5, so a gain of 10 adds 15.
struct CoinCase {
    const char* name;
    int coinsStage; // of 10, over a Coins value range of 1 to 2
    float amount;
    bool applyMultiplier;
    float expectedAdded;
    float expectedRoundTally;
};

class AddCoinsTest : public CoreFixture, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(AddCoinsTest, ChangesBalanceTallyAndStore) {
    const CoinCase& c = GetParam();
    // Both stored values go in before their readers run: onEnabled takes the upgrade stage from
    // the store, and startRace the balance.
    KeyValueStore::instance().setFloat("coins", 100.0f);
    KeyValueStore::instance().setInt("Upgrade_Coins", c.coinsStage);
    progression->onEnabled();
    GameState& game = startRace();

    // The return value is the amount after the multiplier, negative when coins are spent. A
    // negative amount lowers the balance but leaves the round's tally at 0.
    const float added = game.AddCoins(c.amount, c.applyMultiplier);

    EXPECT_FLOAT_EQ(added, c.expectedAdded);
    EXPECT_FLOAT_EQ(GameState::coins, 100.0f + c.expectedAdded);
    EXPECT_FLOAT_EQ(KeyValueStore::instance().getFloat("coins", -1.0f), 100.0f + c.expectedAdded);
    EXPECT_FLOAT_EQ(game.coinsCollectedThisRound, c.expectedRoundTally);
}

// The generator at the end names each case after its first field, so these names must be unique
// and hold only characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddCoinsTest,
    ::testing::Values(CoinCase{"MultipliedGain", 5, 10.0f, true, 15.0f, 15.0f},
                      CoinCase{"PlainGainIgnoresTheUpgrade", 5, 10.0f, false, 10.0f, 10.0f},
                      CoinCase{"SpendingLeavesTheTally", 5, -50.0f, false, -50.0f, 0.0f},
                      CoinCase{"FreshInstallMultipliesByOne", 0, 10.0f, true, 10.0f, 10.0f}),
    [](const auto& test) { return std::string(test.param.name); });

// The upgrade factor applies as each air coin is added: 4 * 2 + 6 * 2 = 20. The landing multiplier
// then scales the sum to 60, and paying it out must not apply the upgrade again, which would give
// 120.
TEST_F(GameStateTest, AirCoinsTakeTheUpgradeThenTheLandingMultiplier) {
    KeyValueStore::instance().setInt("Upgrade_Coins", 10); // a factor of 2
    progression->onEnabled();
    GameState& game = startRace();

    game.AddToFlyingCoins(4.0f);
    game.AddToFlyingCoins(6.0f);
    ASSERT_FLOAT_EQ(game.flyingCoinsCollected, 20.0f);
    game.ApplyFlyingCoinsMultiplier(3.0f);
    game.ApplyFlyingCoins();

    EXPECT_FLOAT_EQ(GameState::coins, 60.0f);
    EXPECT_FLOAT_EQ(game.coinsCollectedThisRound, 60.0f);
}

TEST_F(GameStateTest, ReloadEmptiesTheListsAndKeepsTheProcessWideValues) {
    GameState& game = startRace();
    game.StartGame();
    game.AddCoins(30.0f, false);
    game.postGameSuccess = true;
    GameState::SetGameState(EGameState::EndGame);
    journal.clear();

    game.LoadLevel();
    // One frame carries out the reload, the next lets the new GameState begin and enter PreGame.
    runFrames(2);

    // Only the new race's subscribers hear the new PreGame.
    EXPECT_THAT(journal, ElementsAre("race1:BeforeLoading", "race2:PreGame", "race2:changed:PreGame"));
    EXPECT_EQ(GameState::currentGameState, EGameState::PreGame);
    EXPECT_EQ(GameState::level, 1);
    EXPECT_FLOAT_EQ(GameState::coins, 30.0f);
    EXPECT_TRUE(GameState::s_HasStart);
    // The reload replaces the scene's objects, so game must not be used from here on; the per-race
    // values are read from the new object.
    GameState* next = GameState::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->postGameSuccess);
    EXPECT_EQ(next->coinsCollectedThisRound, 0.0f);
}

TEST_F(GameStateTest, ReloadedRaceWaitsForTheStartButtonInTheProduct) {
    engine.loadSceneNow("Preload");
    runFrames(2);
    GameState::Instance()->StartGame();
    GameState::Instance()->LoadLevel();
    // Two seconds, far beyond the 0.2 s within which the variant without a start screen begins a
    // reloaded race by itself.
    runFrames(120);

    EXPECT_EQ(engine.scene().name(), "Main_Small");
    EXPECT_EQ(GameState::currentGameState, EGameState::PreGame);
}

TEST_F(GameStateTest, NoStartScreenVariantStartsReloadedRacesAfterRealTime) {
    ABSwitchValues variant;
    variant.ABNoStartScreen = true;
    // Has to exist before Preload is loaded, because the choice of race scene is made from there,
    // and stays in force until the end of the case.
    const ScopedABSwitchOverride override(variant);
    engine.loadSceneNow("Preload");
    runFrames(2);
    ASSERT_EQ(engine.scene().name(), "ABNoStartScreenMain");

    // The first race of the process waits for the button.
    runFrames(30);
    EXPECT_EQ(GameState::currentGameState, EGameState::PreGame);
    GameState::Instance()->StartGame();
    GameState::Instance()->LoadLevel();
    runFrames(1); // the reload
    ASSERT_EQ(engine.scene().name(), "ABNoStartScreenMain");

    // A frozen game clock must not hold the start: it counts real time.
    engine.time().setTimeScale(0.0f);
    runFrames(1); // onBegin schedules the start
    runFrames(6); // 0.1 s
    EXPECT_EQ(GameState::currentGameState, EGameState::PreGame);
    runFrames(6); // 0.2 s
    EXPECT_EQ(GameState::currentGameState, EGameState::InGame);
    // The tag keeps the first race's own start, made by StartGame above, out of the count.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "race2:GameStart"), 1);
}

TEST_F(GameStateTest, SecondManagerInTheSceneIsReportedAndTheFirstOneUsed) {
    LogCapture log;
    // The scene is loaded directly because startRace calls Instance() itself, before the second
    // manager exists.
    engine.loadSceneNow("Main_Small");
    GameState& first = *engine.scene().findObject("GameState")->getComponent<GameState>();
    engine.scene().createObject("Second").addComponent<GameState>();

    EXPECT_EQ(GameState::Instance(), &first);
    // The repeated call must return the same object without logging a second warning.
    EXPECT_EQ(GameState::Instance(), &first);

    // An assertion that stops the case here, as front() below needs at least one line.
    ASSERT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.lines().front().text,
              "There is more than one manager of this type in this scene : GameState");
}

TEST_F(GameStateTest, DestroyedManagerCountsAsMissing) {
    engine.loadSceneNow("Main_Small");
    GameState* first = GameState::Instance();
    ASSERT_NE(first, nullptr);

    // The removal is complete after the next frame. From then on Instance() must yield null
    // instead of the old address, and must search again once a replacement exists.
    first->object().destroy();
    runFrames(1);
    EXPECT_EQ(GameState::Instance(), nullptr);

    GameState& replacement = engine.scene().createObject("Replacement").addComponent<GameState>();
    EXPECT_EQ(GameState::Instance(), &replacement);
}

} // namespace
} // namespace kr::test
