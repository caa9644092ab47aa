// The missions as a player meets them, without a window and with the missions cohort on: the card
// on the pre-game screen, counting during races, the Claim button on the results pressed with the
// pointer, and the mission still there after the game is started again on the same data folder.
#include "app/GameApp.h"
#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "content/AssetFolder.h"
#include "content/MissionPoolLoader.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "items/ItemTally.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiCanvasHost.h"
#include "presentation/MissionViewHolder.h"
#include "progression/BinaryPrefs.h"
#include "progression/MissionManager.h"
#include "race/BotDriver.h"
#include "race/CartManager.h"
#include "support/FreshLaunch.h"
#include "track/UtilityTally.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace kr::test {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// 240 simulated seconds at 60 frames each, 14400 frames. It bounds a wait in frames, not in real
// time, so a slow machine gets no shorter race.
constexpr int kRaceFramesAtMost = 60 * 240;

// Members are destroyed in reverse order of declaration, so app, declared after fresh, goes before
// it. Nothing about the scene is cached here: every helper asks the running app again, because a
// relaunch or a scene change replaces what it found before.
class MissionLoopTest : public ::testing::Test {
protected:
    void SetUp() override { BinaryPrefs::ResetForTests(); }
    // The app goes first, while the preferences it may still use are in place; the reset then
    // keeps this test's values from the next one.
    void TearDown() override {
        app.reset();
        BinaryPrefs::ResetForTests();
    }

    // A new process on the same data folder: nothing kept in memory but what a launch sets up.
    void launch(std::optional<uint64_t> seed = std::nullopt) {
        // Only a relaunch clears the process-wide state. On the first launch app is null, so what
        // a test stored beforehand, such as a saved mission or the "level" key, is still there
        // when the app starts. The old app is destroyed before the singletons are reset under it.
        if (app != nullptr) {
            app.reset();
            KeyValueStore::resetInstanceForTests();
            GameState::ResetProcessWideState();
            ABTestManager::ResetProcessWideState();
            BinaryPrefs::ResetForTests();
            // Puts the shared generator at a fixed point, however many numbers the previous launch
            // drew from it.
            Random::global().seed(1234);
        }
        AppOptions options;
        options.headless = true;
        options.seed = seed;
        ABSwitchValues cohort;
        cohort.DailyMissions = true;
        options.switches = cohort;
        app = std::make_unique<GameApp>(options);
        std::string error;
        ASSERT_TRUE(app->start(error)) << error;
        // Starting is not enough: the tests go on to press the button and read the current
        // mission, so both must be ready within 60 frames, one simulated second.
        ASSERT_TRUE(runUntil(
            [&] { return shown("StartButton") != nullptr && missions() != nullptr && missions()->begun(); },
            60));
    }

    Engine& engine() { return app->engine(); }
    MissionManager* missions() { return MissionManager::Instance(); }
    // The size check does not stop the test, it only reports. Call this again after a claim or a
    // relaunch, since another mission may then be at the front.
    MissionData& active() {
        EXPECT_EQ(missions()->m_CurrentMissions.size(), 1u);
        return *missions()->m_CurrentMissions.front();
    }

    // The condition is tested before each frame, so one that already holds runs no frame, and once
    // more at the end, so it must have no side effects. With 60 frames it is asked at most 61
    // times. A condition that is always false makes this a plain wait of exactly that many frames.
    bool runUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            app->runFrame(kFrameSeconds);
        }
        return done();
    }
    // Finds the rect whether or not it can be seen, for checks on a hidden or faded card; null
    // without a canvas or a rect of that name.
    const UiRect* rect(const std::string& name) {
        const UiCanvasHost* host = UiCanvasHost::inScene(engine().scene());
        return host != nullptr ? host->canvas().root().find(name) : nullptr;
    }
    // Needs a scene that has the mission card, as the lookup is not checked for null.
    float cardAlpha() { return rect("MissionPanel")->groupAlpha(); }
    // The rect, when the player can see it (and press it, for a button).
    const UiRect* shown(const std::string& name) {
        const UiCanvasHost* host = UiCanvasHost::inScene(engine().scene());
        const UiRect* rect = host != nullptr ? host->canvas().root().find(name) : nullptr;
        // Only an alpha of zero or less counts as hidden: a card halfway through a fade is already
        // shown.
        if (rect == nullptr || !rect->activeInHierarchy() || rect->groupAlpha() <= 0.0f) {
            return nullptr;
        }
        const UiButton* button = rect->findButton();
        // A rect without a button passes on visibility alone. A button must also be interactable
        // itself, sit in an interactable hierarchy and catch raycasts, or a press at its centre
        // would do nothing.
        const bool pressable =
            button == nullptr ||
            (button->interactable && rect->interactableInHierarchy() && rect->blocksRaycastsInHierarchy());
        return pressable ? rect : nullptr;
    }
    std::string text(const std::string& name) {
        const UiRect* rect = shown(name);
        return rect != nullptr && rect->findLabel() != nullptr ? rect->findLabel()->text : "(hidden)";
    }
    // A press and a release at the button's centre, a frame each, as the window delivers them.
    void press(const std::string& name) {
        // Waits up to ten simulated seconds, so callers may press a button that is still on its
        // way in.
        ASSERT_TRUE(runUntil([&] { return shown(name) != nullptr; }, 60 * 10)) << name << " never came";
        InputState state;
        state.pointer = {shown(name)->screenRect().center(), true, false, true};
        Input::of(engine()).setState(state);
        app->runFrame(kFrameSeconds);
        // The release reuses the position of the press instead of looking the button up again, so
        // it does not depend on the button still being shown after the first frame.
        state.pointer = {state.pointer.position, false, true, false};
        Input::of(engine()).setState(state);
        app->runFrame(kFrameSeconds);
    }
    // Works from a race already under way or about to start: the bot drives until the Continue
    // button can be pressed. Its source is then taken off, leaving the input to the presses that
    // follow.
    void raceToTheResults() {
        Input::of(engine()).setSource(std::make_shared<BotDriver>());
        ASSERT_TRUE(runUntil([&] { return shown("ContinueButton") != nullptr; }, kRaceFramesAtMost));
        Input::of(engine()).setSource(nullptr);
    }

    FreshLaunch fresh{"kartrace-missions-"};
    std::unique_ptr<GameApp> app;
};

// Loads the authored missions once, separately from the running game, so the expected title, goal
// and reward are not read from the objects under test.
const MissionData& authored(EMissionType type) {
    static const auto pool = MissionPoolLoader::load(AssetFolder::path() / "missions.json").value();
    return *pool->GetMissionDataByType(type);
}

TEST_F(MissionLoopTest, AMissionCountsInRacesIsClaimedOnTheResultsAndOutlivesEveryRestart) {
    // The knock-out mission is the one in progress: the bot knocks out a few opponents a race.
    const MissionData& kills = authored(EMissionType::KILL);
    auto saved = std::make_shared<SerializableMissionPool>();
    // The fields are id, level and current amount. Storing the mission before the launch decides
    // which one is active instead of leaving it to a draw.
    saved->serializableMissions = {{kills.id, 0, 0.0f}};
    BinaryPrefs::SetClass(MissionManager::c_MISSIONS_ID, saved);
    ASSERT_TRUE(BinaryPrefs::ForceSave());
    const std::string goal = NumberFormat::shortest(kills.amount);

    launch();
    EXPECT_EQ(text("MissionTitle"), kills.title);
    EXPECT_EQ(text("MissionGoal"), goal + kills.mesure);
    EXPECT_EQ(text("MissionAmount"), "0 / " + goal);
    press("StartButton");
    Input::of(engine()).setSource(std::make_shared<BotDriver>());
    // Stops at the first knock-out, in mid-race. The amount is then read rather than assumed to be
    // 1, since two could fall in one frame.
    ASSERT_TRUE(runUntil([&] { return active().CurrentAmount() >= 1.0f; }, kRaceFramesAtMost));
    const float counted = active().CurrentAmount();
    // A completed mission would show its reward in place of the count, and there would be no
    // partial progress left to carry over.
    ASSERT_LT(counted, kills.amount);
    EXPECT_EQ(text("MissionAmount"), NumberFormat::shortest(counted) + " / " + goal)
        << "the card counts along";
    // The player leaves the game in the middle of the race.
    engine().quit();
    app->runFrame(kFrameSeconds);
    ASSERT_TRUE(app->finished());

    launch();
    ASSERT_EQ(active().id, kills.id);
    EXPECT_EQ(active().CurrentAmount(), counted) << "the progress was saved on quit";
    press("StartButton");
    raceToTheResults();
    ASSERT_TRUE(active().IsComplete());
    // Read after the race, so coins earned while driving are not mistaken for the reward.
    const float before = GameState::coins;
    press("ClaimButton");
    EXPECT_FLOAT_EQ(GameState::coins, before + kills.reward);
    const MissionData& next = active();
    // The draw may bring the same mission back. It was claimed once at level 0, so it must then
    // return at level 1.
    EXPECT_TRUE(next.id != kills.id || next.Level() == 1) << "a new mission replaces the claimed one";
    EXPECT_EQ(next.CurrentAmount(), 0.0f);
    EXPECT_EQ(text("MissionTitle"), next.title);
    EXPECT_EQ(shown("ClaimButton"), nullptr);
    // A copy by value, because the mission that next refers to belongs to this launch and the
    // comparison comes after the following one.
    const SerializableMission drawn{next.id, next.Level(), next.CurrentAmount()};
    const float balance = GameState::coins;
    press("ContinueButton");
    ASSERT_TRUE(
        runUntil([&] { return GameState::currentGameState == EGameState::PreGame && missions(); }, 60 * 5));

    launch();
    EXPECT_EQ((SerializableMission{active().id, active().Level(), active().CurrentAmount()}), drawn);
    const auto levels = BinaryPrefs::GetClass<SerializableMissionsLevel>(MissionManager::c_MISSIONS_LEVEL_ID);
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->missionsLevel.at(kills.id), 1);
    EXPECT_FLOAT_EQ(GameState::coins, balance);
}

TEST_F(MissionLoopTest, ARaceLeftInTheBackgroundKeepsItsMissionProgress) {
    launch();
    press("StartButton");
    missions()->IncreaseValueByType(active().type, 1.0f);
    const SerializableMission counted{active().id, active().Level(), active().CurrentAmount()};
    // Without real progress, the comparison after the relaunch would also hold for a mission that
    // was never saved.
    ASSERT_GT(counted.currentAmount, 0.0f);
    ASSERT_TRUE(app->saveProgress()); // what the runner does when the phone sends the game away
    launch();                         // and the system ended it there
    EXPECT_EQ((SerializableMission{active().id, active().Level(), active().CurrentAmount()}), counted);
}

// Every mission of the pool active at once with goals out of reach: each counts its own events.
TEST_F(MissionLoopTest, EveryKindOfGameplayEventCountsIntoItsMission) {
    KeyValueStore::instance().setInt("level", 4); // a race with fans, coins and item boxes
    launch(1);
    MissionManager& manager = *missions();
    // With a goal of a million no mission completes during the race, so each keeps counting to the
    // end.
    for (const auto& mission : manager.m_MissionPool->m_MissionsPool) {
        mission->amount = 1e6f;
        mission->roundToInt = false;
        mission->Init(0);
    }
    // Relies on each call adding a mission; the loop ends when there are as many as in the pool.
    while (manager.m_CurrentMissions.size() < manager.m_MissionPool->m_MissionsPool.size()) {
        manager.CreateNewMission();
    }
    // What the tallies held before the counting began.
    const std::array<int, UtilityTally::kKinds> startAll = UtilityTally::Instance()->allKarts;
    const std::array<int, UtilityTally::kKinds> startPlayer = UtilityTally::Instance()->player;
    press("StartButton");
    raceToTheResults();

    const UtilityTally& touched = *UtilityTally::Instance();
    // Takes off the touches from before the missions were all active: a tally of 2 at the start
    // and 7 at the end means 5 for the mission.
    const auto byPlayer = [&](ETouchedUtility kind) {
        return float(touched.playerTouches(kind) - startPlayer[static_cast<size_t>(kind)]);
    };
    const CartManager& roster = *CartManager::Instance();
    const Cart& player = *roster.playerCart->cart;
    const std::map<std::string, int> items = ItemTally::Instance()->KartItems(player);
    const auto taken = [&](const char* kind) { return items.contains(kind) ? items.at(kind) : 0; };
    const auto progress = [&](EMissionType type) {
        for (const MissionData* mission : manager.m_CurrentMissions) {
            if (mission->type == type) {
                return mission->CurrentAmount();
            }
        }
        // No count is negative, so a type missing from the active missions fails its row.
        return -1.0f;
    };
    struct Row {
        EMissionType type;
        const char* what;
        float expected;
    };
    // The expected numbers come from the race's own tallies, not from the missions. Fans count for
    // all karts, while boost pads and coins count for the player alone.
    const std::vector<Row> rows{
        {EMissionType::KILL, "the player's knock-outs", static_cast<float>(roster.playerKills)},
        {EMissionType::PLACE, "a landing in first place", roster.LeadingCart() == &player ? 1.0f : 0.0f},
        {EMissionType::BOOST, "boost pads the player hit", byPlayer(ETouchedUtility::BoostPad)},
        {EMissionType::WINDTURBINE, "fans any kart entered",
         float(touched.touches(ETouchedUtility::Fan) - startAll[static_cast<size_t>(ETouchedUtility::Fan)])},
        {EMissionType::ITEMS, "boxes the player took",
         float(taken("speed") + taken("freeze") + taken("rocket"))},
        {EMissionType::COINS, "track coins the player took", byPlayer(ETouchedUtility::Coin)},
    };
    for (const Row& row : rows) {
        // A zero would let a mission that ignores its event pass the next check, so the fixed seed
        // and level must give a race with some of each.
        EXPECT_GT(row.expected, 0.0f) << row.what << ": the race must have some";
        EXPECT_FLOAT_EQ(progress(row.type), row.expected) << row.what;
    }
    // No tally holds the distance to compare with, so only a lower bound is checked.
    EXPECT_GT(progress(EMissionType::DISTANCE), 100.0f) << "the distance driven forward";
    EXPECT_EQ(cardAlpha(), 0.0f) << "no mission waits for its claim: the results show no card";
}

TEST_F(MissionLoopTest, TheCardShowsWholeUnitsDoneAndFadesWithTheStateOfTheGame) {
    // Knock-outs: nothing counts them before the race.
    auto saved = std::make_shared<SerializableMissionPool>();
    saved->serializableMissions = {{authored(EMissionType::KILL).id, 0, 0.0f}};
    BinaryPrefs::SetClass(MissionManager::c_MISSIONS_ID, saved);
    ASSERT_TRUE(BinaryPrefs::ForceSave());
    launch();
    MissionData& mission = active();
    mission.amount = 10.0f;
    mission.roundToInt = false;
    mission.Init(0);
    // 2.9 tells rounding down from rounding to the nearest: the label must read 2, not 3.
    missions()->IncreaseValueByType(mission.type, 2.9f);
    runUntil([] { return false; }, 10);
    EXPECT_EQ(text("MissionAmount"), "2 / 10") << "2.9 done is 2 whole units";
    EXPECT_EQ(text("MissionGoal"), "10" + mission.mesure);
    // The bar uses the exact amount, 2.9 / 10 = 0.29, where the label's whole units would give
    // 0.2.
    EXPECT_NEAR(rect("MissionFill")->findImage()->fillAmount, 0.29f, 1e-4f);
    EXPECT_EQ(cardAlpha(), 1.0f);

    press("StartButton");
    ASSERT_TRUE(runUntil([] { return GameState::currentGameState == EGameState::InGame; }, 60 * 5));
    EXPECT_EQ(cardAlpha(), 1.0f) << "nothing complete yet: the card counts along in the race";
    // Brings the amount to 12.9 against a goal of 10, which completes the mission in mid-race.
    missions()->IncreaseValueByType(mission.type, 10.0f);
    runUntil([] { return false; }, 2);
    EXPECT_EQ(cardAlpha(), 1.0f) << "completed in the race, the card stays";
    EXPECT_EQ(text("MissionReward"), NumberFormat::shortest(mission.CurrentReward()) + " <sprite=0>");
    EXPECT_EQ(text("MissionGoal"), "(hidden)");
    EXPECT_NE(shown("MissionBar"), nullptr) << "the bar stays in the race";
    EXPECT_EQ(shown("ClaimButton"), nullptr) << "no claim during a race";

    Input::of(engine()).setSource(std::make_shared<BotDriver>());
    // Stops as soon as the race state ends, before the results appear, to catch the card while it
    // is away.
    ASSERT_TRUE(
        runUntil([] { return GameState::currentGameState != EGameState::InGame; }, kRaceFramesAtMost));
    EXPECT_EQ(cardAlpha(), 0.0f) << "gone at the finish";
    raceToTheResults();
    EXPECT_EQ(cardAlpha(), 1.0f) << "back with the results, the mission waiting";
    // Read in the very frame the Continue button appears, before the slide has moved the card.
    EXPECT_EQ(rect("MissionPanel")->anchoredPosition.y, MissionViewHolder::kHiddenY) << "below the screen";
    const UiRect& panel = *rect("MissionPanel");
    EXPECT_TRUE(runUntil([&] { return panel.screenRect().min.y > panel.canvas().windowSize().y * 0.5f; }, 60))
        << "the card slides in, over the results";
    EXPECT_NE(shown("ClaimButton"), nullptr);
    EXPECT_EQ(shown("MissionBar"), nullptr);

    // Not claimed: the next race starts with the mission complete and the card stays out of it.
    press("ContinueButton");
    ASSERT_TRUE(runUntil([&] { return missions() != nullptr && missions()->begun() && shown("StartButton"); },
                         60 * 5));
    EXPECT_EQ(cardAlpha(), 1.0f);
    EXPECT_EQ(text("MissionTitle"), mission.title) << "the next race's card shows the same mission";
    EXPECT_NE(shown("ClaimButton"), nullptr) << "it can be claimed before the race too";
    press("StartButton");
    ASSERT_TRUE(runUntil([] { return GameState::currentGameState == EGameState::InGame; }, 60 * 5));
    // Checked after each of the 300 frames, so even a one-frame flash of the card fails.
    for (int frame = 0; frame < 60 * 5; ++frame) {
        app->runFrame(kFrameSeconds);
        ASSERT_EQ(cardAlpha(), 0.0f) << "a complete mission has nothing to show in a race";
    }
}

} // namespace
} // namespace kr::test
