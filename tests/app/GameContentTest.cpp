/*
 * Loads the shipped assets and small hand-written JSON texts, and checks the values or the exact
 * error text that come out. The loaders return a ContentResult, so ok() is asserted before value()
 * or error() is read. Two scene tests go further: they hand the content to GameScenes, load
 * Preload and run frames until the race scene is up. These two touch process-wide state (the data
 * folder, the key-value store, GameState and ABTestManager), so they reset it before and after,
 * with the engine already destroyed by the second reset.
 */
#include "content/GameContent.h"
#include "content/GameScenes.h"
#include "content/UpgradeTableLoader.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/TempFolder.h"
#include "platform/scene/Engine.h"
#include "progression/UserProgression.h"
#include "track/UnlockObjectPopup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kr::test {
namespace {

TEST(GameContent, ShippedAssetsLoad) {
    const ContentResult<GameContent> content = GameContent::load(KARTRACE_SOURCE_ASSETS);
    ASSERT_TRUE(content.ok()) << content.error().text();

    EXPECT_EQ(content.value().settings.mainSceneName, "Main_Small");
    EXPECT_EQ(content.value().settings.noStartScreenSceneName, "ABNoStartScreenMain");
    const UserProgression& progression = *content.value().userProgression;
    for (UpgradeType type : {UpgradeType::Speed, UpgradeType::Coins}) {
        // Asserted before at(), which throws for a missing key.
        ASSERT_EQ(progression.upgrades.count(type), 1u) << ToString(type);
        const UpgradeProcedural& upgrade = progression.upgrades.at(type);
        EXPECT_EQ(upgrade.valueRange.x, 1.0f) << "stage 0 must not change the game";
        // Each stage costs more than the one before.
        for (int stage = 1; stage < upgrade.stages; ++stage) {
            // The cost curve is read at stage / stages. With 10 stages the first comparison is the
            // cost at 0.1 against 0.0 and the last is 0.9 against 0.8, so the curve has to rise
            // between these points; its value at 1 is not looked at.
            const float previous = static_cast<float>(stage - 1) / static_cast<float>(upgrade.stages);
            const float current = static_cast<float>(stage) / static_cast<float>(upgrade.stages);
            EXPECT_GT(upgrade.cost.evaluate(current), upgrade.cost.evaluate(previous))
                << ToString(type) << stage;
        }
    }
}

// Valid records from which the tables below are put together, so that a failing table differs from
// a good one in a single place.
const char* const kSpeed = R"({"type": "Speed", "info": "Speed", "valueRange": [1, 1.5],
    "displayRange": [100, 150], "displaySuffix": "%", "stages": 10, "cost": [{"time": 0, "value": 100}]})";
// Leaves out displaySuffix, which the loader accepts and reads as an empty suffix.
const char* const kCoins = R"({"type": "Coins", "info": "Coins", "valueRange": [1, 2],
    "displayRange": [100, 200], "stages": 10, "cost": [{"time": 0, "value": 100}]})";

// Takes records already joined by commas and wraps them in the object that the loader expects.
std::string table(const std::string& records) {
    return R"({"upgrades": [)" + records + "]}";
}

TEST(UpgradeTableLoader, ReadsRecordsAndCostKeys) {
    const std::string coins = R"({"type": "Coins", "info": "Coins", "valueRange": [1, 2],
        "displayRange": [100, 200], "stages": 4,
        "cost": [{"time": 0, "value": 10, "inTangent": 0, "outTangent": 40}, {"time": 1, "value": 50}]})";
    // The Speed record is there because a table without one of the types is refused; the checks
    // below look at Coins.
    const ContentResult<UserProgression> loaded =
        UpgradeTableLoader::fromText(table(std::string(kSpeed) + "," + coins), "upgrades.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error().text();

    const UpgradeProcedural& upgrade = loaded.value().upgrades.at(UpgradeType::Coins);
    EXPECT_EQ(upgrade.stages, 4);
    EXPECT_EQ(upgrade.displaySuffix, "");
    EXPECT_EQ(upgrade.displayRange, Vec2(100.0f, 200.0f));
    // A cubic Hermite curve at its midpoint weighs each key's value by 0.5 and the two tangents by
    // 0.125 and -0.125. That gives 0.5 * 10 + 0.5 * 50 + 0.125 * 40 = 35. The second key names no
    // tangents, and they have to count as 0 for this sum.
    EXPECT_FLOAT_EQ(upgrade.cost.evaluate(0.5f), 35.0f); // the out tangent of 40 lifts the straight 30
    EXPECT_TRUE(loaded.value().userUpgrades.empty());    // stages come from the store, later
}

// One refused table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct BadTable {
    const char* name;
    std::string text;
    std::string expectedError;
};

class UpgradeTableRejects : public ::testing::TestWithParam<BadTable> {};

TEST_P(UpgradeTableRejects, WithFileFieldAndReason) {
    // The file name given here is just the label that opens the message; the table itself comes
    // from the text.
    const ContentResult<UserProgression> loaded =
        UpgradeTableLoader::fromText(GetParam().text, "upgrades.json");
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().text(), GetParam().expectedError);
}

// A table with the Speed record and a Coins record built from `stages` and `cost`.
std::string withCoins(const std::string& stages, const std::string& cost) {
    // Both arguments are pasted in as raw JSON, so a case can pass a bad value or an empty list.
    // Coins is the second record, which is why its errors speak of upgrades[1].
    const std::string coins = R"({"type": "Coins", "info": "Coins", "valueRange": [1, 2],
        "displayRange": [100, 200], "stages": )" +
                              stages + R"(, "cost": )" + cost + "}";
    return table(std::string(kSpeed) + "," + coins);
}

// A valid cost list, so that in NoStages the stage count is the one thing wrong.
const char* const kOneKey = R"([{"time": 0, "value": 100}])";

// The messages give the path to the faulty field, with records counted from 0. A missing type
// belongs to no record, so that message stops at upgrades. The table with Speed twice also carries
// Coins, otherwise it would have two faults and the expected message would depend on which check
// runs first.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeTableRejects,
    ::testing::Values(BadTable{"NoStages", withCoins("0", kOneKey),
                               "upgrades.json: upgrades[1].stages: 0 is outside [1, 1000]"},
                      BadTable{"MissingType", table(kSpeed), "upgrades.json: upgrades: no record for Coins"},
                      BadTable{"TwiceTheSameType", table(std::string(kSpeed) + "," + kSpeed + "," + kCoins),
                               "upgrades.json: upgrades[1].type: a second record for Speed"},
                      BadTable{"NoCostKeys", withCoins("10", "[]"),
                               "upgrades.json: upgrades[1].cost: needs at least one key"},
                      BadTable{"CostKeysOutOfOrder",
                               withCoins("10", R"([{"time": 1, "value": 5}, {"time": 0, "value": 1}])"),
                               "upgrades.json: upgrades[1].cost: keys must be in time order"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(GameSettings, RejectsANegativeDelay) {
    TempFolder folder;
    folder.write("game.json", R"({"mainSceneName": "Main_Small", "noStartScreenSceneName": "B",
        "preGameDelaySeconds": -1, "opponentKillCoinAmount": 10})");

    const ContentResult<GameSettings> settings = GameSettings::load(folder / "game.json");

    ASSERT_FALSE(settings.ok());
    // The message says assets/game.json although the file lies in a temporary folder, so the text
    // is the same on each run and can be compared whole.
    EXPECT_EQ(settings.error().text(), "assets/game.json: preGameDelaySeconds: -1 is outside [0, 60]");
}

// The real scenes from the shipped content: Preload hands over to a race whose GameState carries the
// authored values and the shared upgrades asset with its stages read from the store.
TEST(GameScenes, PreloadLeadsToARaceBuiltFromTheContent) {
    TempFolder folder;
    // Points the data folder at an empty one first, then drops what earlier tests may have left in
    // the process-wide objects.
    DataFolder::set(folder.path());
    KeyValueStore::resetInstanceForTests();
    GameState::ResetProcessWideState();
    ABTestManager::ResetProcessWideState();
    // Stored before any scene is built, because the race takes its upgrade stages from the store;
    // the same 10 is read back through GameState below.
    KeyValueStore::instance().setInt("Upgrade_Coins", 10);

    ContentResult<GameContent> content = GameContent::load(KARTRACE_SOURCE_ASSETS);
    ASSERT_TRUE(content.ok()) << content.error().text();
    // Copied out now, since the content is moved into the scenes below and must not be read
    // afterwards.
    const GameSettings settings = content.value().settings;
    {
        // The engine lives in its own block, so its scenes are gone before the process-wide state
        // is reset.
        Engine engine;
        GameScenes::registerAll(engine.scenes(),
                                std::make_shared<const GameContent>(std::move(content).value()));
        engine.loadSceneNow("Preload");
        // Two frames are enough for Preload to hand over; the race must be the current scene after
        // them.
        engine.runFrame(1.0 / 60.0);
        engine.runFrame(1.0 / 60.0);

        EXPECT_EQ(engine.scene().name(), "Main_Small");
        EXPECT_NE(ABTestManager::Instance(), nullptr);
        const GameState* game = GameState::Instance();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(GameState::currentGameState, EGameState::PreGame);
        EXPECT_EQ(game->preGameDelay, settings.preGameDelaySeconds);
        EXPECT_EQ(game->opponentKillCoinAmount, settings.opponentKillCoinAmount);
        ASSERT_NE(game->userProgression, nullptr);
        EXPECT_EQ(game->userProgression->GetUpgradeStage(UpgradeType::Coins), 10);
        EXPECT_TRUE(engine.scenes().contains("ABNoStartScreenMain"));
    }
    // The store is dropped while the data folder is still set, and the folder setting is cleared
    // last.
    GameState::ResetProcessWideState();
    ABTestManager::ResetProcessWideState();
    KeyValueStore::resetInstanceForTests();
    DataFolder::set({});
}

// The race scene carries the unlock popup: the first win (stage 0 -> 1) records the obstacles and
// announces them with their preview.
TEST(GameScenes, FirstWinAnnouncesTheObstacles) {
    TempFolder folder;
    DataFolder::set(folder.path());
    KeyValueStore::resetInstanceForTests();
    GameState::ResetProcessWideState();
    ABTestManager::ResetProcessWideState();

    ContentResult<GameContent> content = GameContent::load(KARTRACE_SOURCE_ASSETS);
    ASSERT_TRUE(content.ok()) << content.error().text();
    {
        Engine engine;
        GameScenes::registerAll(engine.scenes(),
                                std::make_shared<const GameContent>(std::move(content).value()));
        engine.loadSceneNow("Preload");
        engine.runFrame(1.0 / 60.0);
        engine.runFrame(1.0 / 60.0);
        ASSERT_EQ(engine.scene().name(), "Main_Small");
        // The key must be absent before the win, otherwise the 1 read below would prove nothing.
        EXPECT_FALSE(KeyValueStore::instance().hasKey("Slows_Unlock"));

        // Set before the state change, so that whatever reacts to EndGame already sees a won race.
        GameState::Instance()->postGameSuccess = true;
        GameState::SetGameState(EGameState::EndGame);
        // One frame after the win has to be enough for both the stored key and the open popup.
        engine.runFrame(1.0 / 60.0);

        EXPECT_EQ(KeyValueStore::instance().getInt("Slows_Unlock", 0), 1);
        UnlockObjectPopup* popup = UnlockObjectPopup::Instance.get();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isOpen());
        EXPECT_EQ(popup->title.text, "Obstacles");
        // Exactly one child: the preview model was added, and added once.
        EXPECT_EQ(popup->content.get()->node().childCount(), 1u) << "the preview spins in the popup";
    }
    GameState::ResetProcessWideState();
    ABTestManager::ResetProcessWideState();
    KeyValueStore::resetInstanceForTests();
    DataFolder::set({});
}

} // namespace
} // namespace kr::test
