// The whole loop of the game as a player plays it, without a window: the test presses Start, the
// upgrade panel's purchase and Continue by putting the pointer on the buttons where the screens
// show them.
#include "app/GameApp.h"
#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "core/GameState.h"
#include "platform/core/KeyValueStore.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiCanvasHost.h"
#include "presentation/UserInterfaceController.h"
#include "progression/UserProgression.h"
#include "race/BotDriver.h"
#include "race/CartManager.h"
#include "support/FreshLaunch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kr::test {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kRaceFramesAtMost = 60 * 240; // the countdown, a race and the finish glide

// Swipes to the right over and over: the kart leaves the lane it should land in and the race is
// lost out of bounds.
std::shared_ptr<InputScript> swipesRight() {
    std::vector<InputScript::Step> steps;
    for (uint64_t frame = 0; frame < kRaceFramesAtMost; frame += 22) {
        steps.push_back({frame, {100.0f, 500.0f}, false});
        steps.push_back({frame + 1, {100.0f, 500.0f}, true});
        steps.push_back({frame + 20, {540.0f, 500.0f}, true});
        steps.push_back({frame + 21, {540.0f, 500.0f}, false});
    }
    return std::make_shared<InputScript>(std::move(steps));
}

class GameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions options;
        options.headless = true;
        app = std::make_unique<GameApp>(options);
        std::string error;
        ASSERT_TRUE(app->start(error)) << error;
    }
    void TearDown() override { app.reset(); }

    Engine& engine() { return app->engine(); }
    Input& input() { return Input::of(engine()); }

    // Runs frames until `done` holds; false when it did not within `frames`.
    bool runUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            app->runFrame(kFrameSeconds);
            EXPECT_FALSE(app->finished()) << "the game quit";
        }
        return done();
    }
    // The rect of the loaded scene's canvas, when the player can press it or see it.
    const UiRect* shown(const std::string& name) {
        const UiCanvasHost* host = UiCanvasHost::inScene(engine().scene());
        const UiRect* rect = host != nullptr ? host->canvas().root().find(name) : nullptr;
        if (rect == nullptr || !rect->activeInHierarchy() || rect->groupAlpha() <= 0.0f) {
            return nullptr;
        }
        const UiButton* button = rect->findButton();
        const bool pressable =
            button == nullptr ||
            (button->interactable && rect->interactableInHierarchy() && rect->blocksRaycastsInHierarchy());
        return pressable ? rect : nullptr;
    }
    // Waits for the button, then a press and a release at its centre, a frame each, as the window
    // delivers them. Returns whether the press was kept from the kart.
    bool press(const std::string& name) {
        EXPECT_TRUE(runUntil([&] { return shown(name) != nullptr; }, 60 * 10)) << name << " never came";
        const UiRect* button = shown(name);
        if (button == nullptr) {
            return false;
        }
        InputState state;
        state.pointer = {button->screenRect().center(), true, false, true};
        input().setState(state);
        const bool consumed = input().state().pointer.consumedByUi;
        app->runFrame(kFrameSeconds);
        state.pointer = {state.pointer.position, false, true, false};
        input().setState(state);
        app->runFrame(kFrameSeconds);
        return consumed;
    }
    // The texts the countdown shows from Start to the release, each once, in order.
    std::vector<std::string> countdownAfterStart() {
        std::vector<std::string> seen;
        runUntil(
            [&] {
                const UserInterfaceController* hud = UserInterfaceController::Instance();
                const TextLabel* text = hud != nullptr ? hud->countdownText : nullptr;
                if (text != nullptr && hud->countdown != nullptr && hud->countdown->activeInHierarchy() &&
                    (seen.empty() || seen.back() != text->text)) {
                    seen.push_back(text->text);
                }
                return !seen.empty() && !hud->countdown->activeInHierarchy();
            },
            60 * 10);
        return seen;
    }
    std::string headline() {
        const UserInterfaceController* hud = UserInterfaceController::Instance();
        return hud != nullptr && !hud->finishText.empty() ? hud->finishText.front()->text : "";
    }
    // Races with the source at the pointer until the results offer Continue.
    void raceWith(std::shared_ptr<InputSource> pointer) {
        input().setSource(std::move(pointer));
        ASSERT_TRUE(runUntil([&] { return shown("ContinueButton") != nullptr; }, kRaceFramesAtMost))
            << "the race never reached the results";
        input().setSource(nullptr); // the player's finger again
        ASSERT_NE(shown("PostGame"), nullptr);
        EXPECT_EQ(GameState::currentGameState, EGameState::EndGame);
    }
    // After Continue: the next race's scene, waiting in PreGame.
    void continueToTheNextRace() {
        const Ref<GameState> finished(GameState::Instance());
        EXPECT_TRUE(press("ContinueButton"));
        ASSERT_TRUE(runUntil(
            [&] {
                return finished.get() == nullptr && GameState::Instance() != nullptr &&
                       GameState::currentGameState == EGameState::PreGame && shown("StartButton") != nullptr;
            },
            60 * 5))
            << "Continue did not bring the next race";
        EXPECT_NE(shown("PreGame"), nullptr);
        EXPECT_EQ(shown("PostGame"), nullptr);
    }

    FreshLaunch launch{"kartrace-loop-"};
    std::unique_ptr<GameApp> app;
};

TEST_F(GameLoopTest, StartCountdownRaceResultsAndContinueIntoTheNextLevel) {
    ASSERT_TRUE(runUntil([&] { return shown("StartButton") != nullptr; }, 60));
    EXPECT_EQ(GameState::currentGameState, EGameState::PreGame);
    EXPECT_EQ(GameState::level, 0);
    for (int i = 0; i < 30; ++i) {
        app->runFrame(kFrameSeconds);
    }
    EXPECT_EQ(GameState::currentGameState, EGameState::PreGame) << "nothing but Start begins the race";

    EXPECT_TRUE(press("StartButton")) << "the press on Start must not reach the kart";
    EXPECT_EQ(countdownAfterStart(), (std::vector<std::string>{"2", "1", "Go!"}));
    EXPECT_EQ(GameState::currentGameState, EGameState::InGame);

    raceWith(std::make_shared<BotDriver>());
    EXPECT_EQ(headline(), "Finish!");
    EXPECT_EQ(GameState::level, 1);

    continueToTheNextRace();
    EXPECT_EQ(GameState::level, 1) << "the won level stays won";
}

// The player's kart of the loaded scene, once the roster has made it for the race.
const Cart* playerKart() {
    const CartManager* roster = CartManager::Instance();
    const PlayerCartController* player = roster != nullptr ? roster->playerCart.get() : nullptr;
    return player != nullptr ? player->cart.get() : nullptr;
}

TEST_F(GameLoopTest, TheCoinsOfAWonRaceBuyASpeedStageOnTheResultsAndTheNextRaceRunsFaster) {
    ASSERT_TRUE(runUntil([&] { return playerKart() != nullptr && shown("StartButton") != nullptr; }, 60));
    const auto progression =
        std::dynamic_pointer_cast<UserProgression>(GameState::Instance()->userProgression);
    ASSERT_NE(progression, nullptr);
    const int cost = progression->GetUpgradeCost(UpgradeType::Speed);
    // Savings of earlier races one coin short of the first stage: the won race pays the rest.
    GameState::coins = static_cast<float>(cost - 1);
    const float stockAcceleration = playerKart()->acceleration; // stage 0 multiplies by 1
    EXPECT_TRUE(press("StartButton"));
    raceWith(std::make_shared<BotDriver>());
    ASSERT_EQ(headline(), "Finish!");
    const float balance = GameState::coins;
    ASSERT_GE(balance, static_cast<float>(cost));

    EXPECT_TRUE(press("UpgradeWithCoins")) << "the press on the purchase must not reach the kart";
    EXPECT_FLOAT_EQ(GameState::coins, balance - static_cast<float>(cost));
    EXPECT_EQ(KeyValueStore(KeyValueStore::instance().file()).getInt("Upgrade_Speed", -1), 1);
    const float upgraded = progression->GetUpgradeValue(UpgradeType::Speed, false);
    ASSERT_GT(upgraded, 1.0f);

    continueToTheNextRace();
    ASSERT_NE(playerKart(), nullptr);
    EXPECT_NEAR(playerKart()->acceleration, stockAcceleration * upgraded, 1e-4f);
}

TEST_F(GameLoopTest, ALostRaceSaysUnluckyAndContinueReplaysTheSameLevel) {
    EXPECT_TRUE(press("StartButton"));
    raceWith(swipesRight());
    EXPECT_EQ(headline(), "Unlucky!");
    EXPECT_EQ(GameState::level, 0);

    continueToTheNextRace();
    EXPECT_EQ(GameState::level, 0);
    EXPECT_TRUE(press("StartButton")) << "the next race starts the same way";
    EXPECT_EQ(countdownAfterStart(), (std::vector<std::string>{"2", "1", "Go!"}));
}

} // namespace
} // namespace kr::test
