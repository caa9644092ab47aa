/*
 * Launches the shipped game content on an engine without a window and checks its race screens: the
 * controller's references are filled, the layouts fit three window shapes, a touch starts the
 * race, and the results mark the player's row. SetUp loads the entry scene and runs it on to the
 * race scene; the tests then hand over an input state and run a frame, or set the screens' active
 * flags directly. Rects are found by name from the canvas root, so renaming one in the layout
 * breaks the tests that look for it.
 */
#include "carts/PlayerCartController.h"
#include "content/AssetFolder.h"
#include "content/GameContent.h"
#include "content/GameScenes.h"
#include "core/GameState.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiCanvasHost.h"
#include "presentation/UserInterfaceController.h"
#include "race/CartManager.h"
#include "support/FreshLaunch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kr::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The game's own scenes on a headless engine, loaded through the entry scene like a launch, one
// frame run: the HUD has begun in PreGame.
class RaceScreensTest : public ::testing::Test {
protected:
    // A failed ASSERT in here ends SetUp, and GoogleTest then skips the test body but still calls
    // TearDown, which copes with an engine that was not made yet.
    void SetUp() override {
        ContentResult<GameContent> content = GameContent::load(AssetFolder::path());
        ASSERT_TRUE(content.ok()) << content.error().text();
        engine = std::make_unique<Engine>();
        Input::of(*engine);
        // The content is moved out of the result into a shared const object, so `content` must not
        // be read after this statement.
        GameScenes::registerAll(engine->scenes(),
                                std::make_shared<const GameContent>(std::move(content).value()));
        engine->loadSceneNow("Preload");
        // Preload only asks for the race scene and a later frame makes the change, so the canvas
        // host and the controller are looked up after these frames, not before.
        engine->runFrame(kFrame);
        engine->runFrame(kFrame);
        host = UiCanvasHost::inScene(engine->scene());
        ui = UserInterfaceController::Instance();
        ASSERT_NE(host, nullptr);
        ASSERT_NE(ui, nullptr);
    }
    // The host and ui pointers do not own what they point to and must not be used once the engine
    // is gone.
    void TearDown() override { engine.reset(); }

    UiCanvas& canvas() { return host->canvas(); }
    // A missing name is recorded as a failure and the root is returned in its place, so the caller
    // can go on without a null reference. ASSERT cannot be used here because it needs a function
    // that returns void.
    UiRect& named(const std::string& name) {
        UiRect* rect = canvas().root().find(name);
        EXPECT_NE(rect, nullptr) << name;
        return rect != nullptr ? *rect : canvas().root();
    }

    // One frame with the finger on a screen point: down, or up after a frame down.
    void frame(Vec2 point, bool held) {
        InputState state;
        state.screenWidth = static_cast<int>(screen.x);
        state.screenHeight = static_cast<int>(screen.y);
        state.pointer.position = point;
        state.pointer.held = held;
        // Pressed and released simply follow held, so two frames down in a row would report two
        // presses. press() therefore sends exactly one frame down and one up.
        state.pointer.pressed = held;
        state.pointer.released = !held;
        Input::of(*engine).setState(state);
        engine->runFrame(kFrame);
    }
    // The window takes a new size, as a phone turning or a desktop window being dragged does: the
    // frame's input brings the size, the next frame lays out for it.
    void resize(Vec2 window) {
        // The new size is kept in the member because every later frame() sends it again. The
        // pointer is up in both frames, so resizing presses nothing.
        screen = window;
        frame({}, false);
        frame({}, false);
    }
    // The centre is read again for the second frame, so a button that moves while it is held is
    // still released where it now is. The rect has to outlive the first frame for that.
    void press(const UiRect& button) {
        frame(button.screenRect().center(), true);
        frame(button.screenRect().center(), false);
    }

    // Declared before the engine, so it is constructed first and destroyed last.
    FreshLaunch launch{"kartrace-screens-"};
    std::unique_ptr<Engine> engine;
    UiCanvasHost* host = nullptr;
    UserInterfaceController* ui = nullptr;
    Vec2 screen{540.0f, 960.0f}; // the headless window
};

TEST_F(RaceScreensTest, EveryReferenceOfTheHudIsFilled) {
    // The references have different types, so they are compared as plain addresses, each with its
    // name for the message. EXPECT in the loop lets one run report every missing reference.
    const std::pair<const char*, const void*> references[] = {
        {"preGame", ui->preGame},
        {"inGame", ui->inGame},
        {"postGame", ui->postGame},
        {"nameInput", ui->nameInput},
        {"controlsTutorial", ui->controlsTutorial},
        {"tutorialKillPanel", ui->tutorialKillPanel},
        {"countdown", ui->countdown},
        {"countdownText", ui->countdownText},
        {"trackProgress", ui->trackProgress},
        {"trackProgressRect", ui->trackProgressRect},
        {"progress", ui->progress},
        {"playerIndicator", ui->playerIndicator},
        {"leaderIndicator", ui->leaderIndicator},
        {"playerPosition", ui->playerPosition},
        {"playerPositionRect", ui->playerPositionRect},
        {"coins", ui->coins},
        {"kills", ui->kills},
        {"powerup", ui->powerup},
        {"powerupIcon", ui->powerupIcon},
        {"popupParent", ui->popupParent},
        {"rankingsParent", ui->rankingsParent},
        {"postPlace", ui->postPlace},
        {"postPlaceRect", ui->postPlaceRect},
        {"levelProgress", ui->levelProgress},
        {"currentLevel", ui->currentLevel},
        {"nextLevel", ui->nextLevel},
        {"postGameContinue", ui->postGameContinue},
        {"postGameContinuePulse", ui->postGameContinuePulse.get()},
        {"laneSwitch", ui->laneSwitch},
        {"laneTurnLeft", ui->laneTurnLeft},
        {"laneTurnRight", ui->laneTurnRight},
        {"revive", ui->revive},
        {"reviveBar", ui->reviveBar},
        {"tutorialGlidingPanel", ui->tutorialGlidingPanel},
        {"flyingCoinPanel", ui->flyingCoinPanel},
        {"flyingCoin", ui->flyingCoin},
        {"flyingCoinMultiplierTarget", ui->flyingCoinMultiplierTarget},
        {"ABflyingCoinMultiplierTarget", ui->ABflyingCoinMultiplierTarget},
    };
    for (const auto& [name, reference] : references) {
        EXPECT_NE(reference, nullptr) << name;
    }
    const std::pair<const char*, const std::vector<TextLabel*>*> lists[] = {
        {"coinCount", &ui->coinCount},
        {"killCount", &ui->killCount},
        {"finishText", &ui->finishText},
        {"postCoinCount", &ui->postCoinCount},
        {"postCoinCountTotal", &ui->postCoinCountTotal},
        {"postKillCount", &ui->postKillCount},
        {"postGameContinueText", &ui->postGameContinueText},
        {"flyingCoins", &ui->flyingCoins},
        {"standingsNames", &ui->standingsNames},
    };
    // An empty list is a failure of its own, as the inner loop would pass over it without checking
    // anything.
    for (const auto& [name, list] : lists) {
        EXPECT_FALSE(list->empty()) << name;
        for (const TextLabel* label : *list) {
            EXPECT_NE(label, nullptr) << name;
        }
    }
    ASSERT_EQ(ui->coinCountRects.size(), ui->coinCount.size());
    EXPECT_NE(ui->coinCountRects[0], nullptr);
    // Five names go with the five rows, Row1 to Row5, whose colours the results test reads.
    EXPECT_EQ(ui->standingsNames.size(), 5u);
    for (const UiTemplate* recipe : {&ui->killCoinPopup, &ui->landingRewardPopup, &ui->coinPickupTemplate,
                                     &ui->coinBurstPickupTemplate}) {
        EXPECT_TRUE(*recipe) << recipe->name;
    }
    // The bar's arithmetic takes its width from the fill's parent, and the markers' visuals are
    // their first children.
    EXPECT_NE(ui->progress->parent(), nullptr);
    EXPECT_FALSE(ui->playerIndicator->children().empty());
    EXPECT_FALSE(ui->leaderIndicator->children().empty());
}

// Every rect of every screen, hidden ones included (each shows at some point), within the window.
void expectOnScreen(const UiRect& rect, Vec2 window, const std::string& path) {
    const UiScreenRect box = rect.screenRect();
    // One unit of slack lets rounding in the layout pass: in a window 540 wide, a box may end at
    // 541 but not at 541.5.
    const float slack = 1.0f;
    EXPECT_TRUE(box.min.x >= -slack && box.min.y >= -slack && box.max.x <= window.x + slack &&
                box.max.y <= window.y + slack)
        << path << " spans (" << box.min.x << ", " << box.min.y << ") to (" << box.max.x << ", " << box.max.y
        << ") of a " << window.x << "x" << window.y << " window";
    // The walk does not look at the active flags, so hidden branches are measured too. The path
    // gains a name at each level to show where in the tree a failing rect sits.
    for (const auto& child : rect.children()) {
        expectOnScreen(*child, window, path + "/" + child->name);
    }
}

TEST_F(RaceScreensTest, EveryScreenFitsAPhoneATallPhoneAndASquatWindow) {
    GameState::coins = 100000.0f; // the upgrade panel offers its coin button
    // The shapes are 9:16, 9:20 and 3:4, so a layout tuned to one ratio shows up in the others.
    for (const Vec2 window : {Vec2{540.0f, 960.0f}, Vec2{1080.0f, 2400.0f}, Vec2{1536.0f, 2048.0f}}) {
        resize(window);
        ASSERT_EQ(canvas().windowSize(), window);
        // Inside this loop `screen` is a rect's name and hides the fixture's member of the same
        // name, which holds the window size.
        for (const char* screen : {"PreGame", "InGame", "PostGame", "Revive"}) {
            expectOnScreen(named(screen), window, screen);
        }
        // The upgrade panel stands between the results card and Continue, clear of both.
        const UiScreenRect card = named("Card").screenRect();
        const UiScreenRect panel = named("UpgradePanel").screenRect();
        const UiScreenRect next = named("ContinueButton").screenRect();
        // The card has the larger y and Continue the smaller. Both comparisons are strict, so
        // edges that merely touch fail as well.
        EXPECT_LT(panel.max.y, card.min.y) << "at " << window.x << "x" << window.y;
        EXPECT_GT(panel.min.y, next.max.y) << "at " << window.x << "x" << window.y;
        // The controls a thumb must reach: on screen, and the top-most thing where it presses while
        // the screens they belong to show.
        struct Situation {
            const char* control;
            bool preGame, inGame, postGame, rammingHint;
        };
        // The two start screen controls are tried with the in-game HUD switched on as well, so
        // they must also win the touch against whatever it lays over them.
        const Situation situations[] = {
            {"StartButton", true, true, false, false},         {"NameInput", true, true, false, false},
            {"KillTutorialDismiss", false, true, false, true}, {"ContinueButton", false, false, true, false},
            {"SpeedUpgrade", false, false, true, false},       {"CoinsUpgrade", false, false, true, false},
            {"UpgradeWithCoins", false, false, true, false}};
        for (const Situation& s : situations) {
            // No frame runs between setting these flags and the raycast, so the game's own logic
            // gets no chance to change them back.
            ui->preGame->active = s.preGame;
            ui->inGame->active = s.inGame;
            ui->postGame->active = s.postGame;
            ui->postGameContinue->active = s.postGame;
            ui->tutorialKillPanel->active = s.rammingHint;
            const UiRect& rect = named(s.control);
            UiRect* hit = canvas().raycast(rect.screenRect().center());
            // The hit must be this very rect: a child that takes the touch in its place fails just
            // as a cover from another screen does.
            EXPECT_EQ(hit, &rect) << s.control << " at " << window.x << "x" << window.y << " is covered by "
                                  << (hit != nullptr ? hit->name : "nothing");
            // Thumb-sized on the phones (portrait, the reference's shape or taller): a tenth of the
            // screen's width tall at least.
            if (window.y >= window.x * 16.0f / 9.0f) {
                // At 540x960 the ratio is met exactly (540 * 16 / 9 = 960) and a control must be
                // at least 54 tall; at 1080x2400 it must be 108. The 1536x2048 window would have
                // to be about 2731 tall to count, so it is left out.
                EXPECT_GE(rect.screenRect().size().y, window.x * 0.1f) << s.control;
            }
        }
    }
}

TEST_F(RaceScreensTest, StartIsPressedWithTheFingerAndTheRaceBegins) {
    ASSERT_EQ(GameState::currentGameState, EGameState::PreGame);
    ASSERT_TRUE(ui->preGame->activeInHierarchy());
    press(named("StartButton"));
    EXPECT_EQ(GameState::currentGameState, EGameState::InGame);
    EXPECT_FALSE(ui->preGame->activeInHierarchy());
}

TEST_F(RaceScreensTest, TheResultsLightThePlayersOwnRow) {
    // The roster does not rank in PreGame: put the player second by hand.
    CartManager* roster = CartManager::Instance();
    ASSERT_NE(roster, nullptr);
    ASSERT_GE(roster->activeCarts.size(), 3u);
    // If the player starts at index 0, the swap moves it to 1, where the next pass finds it again
    // and swaps it with itself, which changes nothing. From any other place it is found once.
    for (size_t i = 0; i < roster->activeCarts.size(); ++i) {
        if (roster->activeCarts[i].get() == roster->playerCart->cart.get()) {
            std::swap(roster->activeCarts[i], roster->activeCarts[1]);
        }
    }
    const int playerRow = 1;
    // Rows are named from 1 while i counts from 0, so rowColour(1) reads Row2.
    const auto rowColour = [this](int i) { return named("Row" + std::to_string(i + 1)).findImage()->color; };
    // Read from Row1, which is not the player's, before the results are shown.
    const Color ordinary = rowColour(playerRow == 0 ? 1 : 0);

    ui->postGame->active = true;
    engine->runFrame(kFrame);
    for (int i = 0; i < 5; ++i) {
        // The comparison works both ways: the player's row must differ from the ordinary colour
        // and the other four must keep it, so lighting no row, a wrong row or several rows fails.
        EXPECT_EQ(rowColour(i) == ordinary, i != playerRow)
            << "row " << i << ", the player's is " << playerRow;
    }
}

} // namespace
} // namespace kr::test
