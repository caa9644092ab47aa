/*
 * Builds a small race scene with a HUD in it and offers the helpers that tests use to drive it and
 * see what it did. A test may adjust the settings first, then calls begin(), which creates the
 * race objects, wires the HUD to a bare canvas and runs the first frame; after that it advances
 * time in fixed steps. What the HUD does is seen through the sound recorder, the rects and labels
 * it writes to, and a count of the templates it has spawned. Process-wide state is reset on both
 * sides of each test, so that no test sees what another left behind.
 */
#pragma once

#include "carts/ActorTag.h"
#include "carts/Cart.h"
#include "carts/CartController.h"
#include "carts/PlayerCartController.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "core/ISoundPlayer.h"
#include "core/LevelController.h"
#include "core/ScopedABSwitchOverride.h"
#include "landing/LandingMultiplierPopup.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/TempFolder.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiCanvasHost.h"
#include "platform/ui/UiRect.h"
#include "presentation/CoinPickup.h"
#include "presentation/UIPopup.h"
#include "presentation/UserInterfaceController.h"
#include "race/CartManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kr::test {

// Records what the HUD asks the audio manager to play.
class SoundRecorder : public Component, public ISoundPlayer {
public:
    std::vector<std::pair<std::string, float>> played; // name, delay

    // The name is copied into a string, since a view may not outlive the call. The pitch is not
    // recorded, so tests cannot check it.
    void Play(std::string_view name, float delaySeconds, float /*pitch*/) override {
        played.emplace_back(std::string(name), delaySeconds);
    }
};

// A race scene cut down to what the HUD reads: GameState, a level controller with three stages a
// level, the roster with the player's kart and a few opponents (bodiless: they stay where the test
// puts their progress), and a canvas with just the rects the HUD fills, not the real screens. The
// first frame enters PreGame. Set `preGameDelay`, `opponents` or the store before calling begin().
class HudFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr float kCoinSeconds = 0.5f;

    // The settings store, GameState and ABTestManager keep state that outlives a fixture object,
    // so it is cleared here too and not just in the destructor: an earlier test in the same
    // process may not have used this fixture. The data folder points at the temporary one before
    // the store is reset.
    HudFixture() {
        DataFolder::set(folder.path());
        KeyValueStore::resetInstanceForTests();
        GameState::ResetProcessWideState();
        ABTestManager::ResetProcessWideState();
        Input::of(engine);
    }

    // This body runs before the members are destroyed, so the engine and its scene still exist
    // during these resets. The folder path is cleared last, after the store has been reset.
    ~HudFixture() override {
        GameState::ResetProcessWideState();
        ABTestManager::ResetProcessWideState();
        KeyValueStore::resetInstanceForTests();
        DataFolder::set({});
    }

    // Runs the race in the cohort of these switches.
    void inCohort(const ABSwitchValues& values) {
        // The override is in place before the manager component is added, and it is held in a
        // member so that it lasts for the rest of the test and not just for this call.
        cohort = std::make_unique<ScopedABSwitchOverride>(values);
        engine.scene().createObject("ABTestManager").addComponent<ABTestManager>();
    }

    // The object pointers below stay null until this has run, so helpers such as startRace() need
    // it first. The HUD component is added before its rects exist, which works because no frame
    // runs until buildScreens() has filled in its references.
    void begin() {
        Scene& scene = engine.scene();
        game = &scene.createObject("GameState").addComponent<GameState>();
        // The delay is copied here, so changing preGameDelay after begin() has no effect on the
        // race.
        game->preGameDelay = preGameDelay;
        levels = &scene.createObject("LevelController").addComponent<LevelController>();
        levels->stagesPerLevel = 3;
        roster = &scene.createObject("CartManager").addComponent<CartManager>();
        sounds = &scene.createObject("Audio").addComponent<SoundRecorder>();
        player = &buildKart<PlayerCartController>("Player");
        for (int i = 0; i < opponents; ++i) {
            opponentKarts.push_back(&buildKart<CartController>("Opponent" + std::to_string(i)));
            // The name belongs to the ActorTag component on the kart's child object, not to the
            // kart. Opponents are called Driver0, Driver1 and so on, while their scene objects are
            // called Opponent0, Opponent1.
            opponentKarts.back()->cart->actorTag->getComponent<ActorTag>()->actorName =
                "Driver" + std::to_string(i);
        }
        canvas = &scene.createObject("Canvas").addComponent<UiCanvasHost>().canvas();
        SceneObject& hudObject = scene.createObject("HUD");
        hud = &hudObject.addComponent<UserInterfaceController>();
        buildScreens(canvas->root());
        runFrames(1);
    }

    // Builds the same kart for the player and the opponents; just the controller type differs. The
    // controller is created inside the callback and handed out through a local pointer, so this
    // relies on build() having run the callback by the time it returns.
    template <typename Controller> Controller& buildKart(const std::string& name) {
        Controller* controller = nullptr;
        engine.scene().build(name, [&](SceneObject& root) {
            SceneObject& visuals = root.scene().createObject("CartVisuals", &root.node());
            SceneObject& tag = root.scene().createObject("ActorTag", &root.node());
            tag.addComponent<ActorTag>();
            Cart& cart = root.addComponent<Cart>();
            // The visuals and the tag are created first because the kart needs pointers to them,
            // and both are set before the callback ends.
            cart.cartVisuals = &visuals;
            cart.actorTag = &tag;
            controller = &root.addComponent<Controller>();
            controller->cart = &cart;
        });
        return *controller;
    }

    // Gives the HUD stand-alone rects and labels in place of authored screens. It writes through
    // hud, so the component must already exist. A HUD field that a new test depends on has to be
    // set here as well.
    void buildScreens(UiRect& root) {
        UserInterfaceController& h = *hud;
        h.preGame = &root.addChild("PreGame");
        h.inGame = &root.addChild("InGame");
        h.postGame = &root.addChild("PostGame");
        h.nameInput = &h.preGame->addChild("NameInput").textInput();
        h.controlsTutorial = &h.inGame->addChild("SteeringHint");
        h.tutorialKillPanel = &h.inGame->addChild("RammingHint");
        h.tutorialGlidingPanel = &h.inGame->addChild("GlidingHint");
        h.tutorialKillPanel->active = false;
        h.tutorialGlidingPanel->active = false;

        h.countdown = &h.inGame->addChild("Countdown");
        h.countdownText = &h.countdown->label();
        h.countdownText->fontSize = 100.0f;
        // The curve doubles from 1 to 2 over its length, and with a font size of 100 the effect on
        // the countdown text is easy to compute.
        h.countdownTransition = Curve::linear(0.0f, 1.0f, 1.0f, 2.0f);

        UiRect& bar = h.inGame->addChild("TrackProgress");
        bar.sizeDelta = {kBarWidth, 40.0f};
        h.trackProgressRect = &bar;
        h.trackProgress = &bar.group();
        h.progress = &bar.addChild("Fill");
        // The fill starts at kBarX0 and not at zero, so expected positions along the bar have to
        // include that offset as well as kBarWidth.
        h.progress->anchoredPosition = {kBarX0, 0.0f};
        h.progress->image();
        h.playerIndicator = &bar.addChild("PlayerMarker");
        h.playerIndicator->addChild("Visual").anchoredPosition = {3.0f, 50.0f};
        h.leaderIndicator = &bar.addChild("LeaderMarker");
        h.leaderIndicator->addChild("Visual");
        h.playerPositionRect = &h.inGame->addChild("Place");
        h.playerPosition = &h.playerPositionRect->label();

        h.coins = &h.inGame->addChild("Coins");
        for (int i = 0; i < 2; ++i) {
            UiRect& text = h.coins->addChild("CoinText" + std::to_string(i));
            // Label and rect are pushed together, so the same index in coinCount and
            // coinCountRects means the same text.
            h.coinCount.push_back(&text.label());
            h.coinCountRects.push_back(&text);
        }
        h.kills = &h.inGame->addChild("Kills");
        h.killCount.push_back(&h.kills->addChild("KillText").label());
        h.statsBopScale = Curve::linear(0.0f, 1.5f, 1.0f, 1.0f);
        // At 60 frames a second this is 12 frames, in which the curve falls from 1.5 back to 1.
        h.statsBopDuration = 0.2f;

        h.powerup = &h.inGame->addChild("Powerup");
        h.powerupIcon = &h.powerup->addChild("Icon").image();
        h.powerupDisplayDuration = 1.0f;
        h.powerupDisplayScale = Curve::linear(0.0f, 1.0f, 1.0f, 2.0f);

        h.popupParent = &root.addChild("Popups");
        h.killCoinPopup = popupTemplate("KillCoinPopup");
        h.landingRewardPopup = popupTemplate("LandingRewardPopup");
        h.coinPickupTemplate = coinTemplate("Coin");
        h.coinBurstPickupTemplate = coinTemplate("BurstCoin");
        // In seconds this is three frames at kStep.
        h.coinPickupRate = 0.05f;

        h.flyingCoinPanel = &h.inGame->addChild("FlyingCoins");
        h.flyingCoinPanel->active = false;
        h.flyingCoin = &h.flyingCoinPanel->addChild("FlyingCoinIcon");
        h.flyingCoins.push_back(&h.flyingCoinPanel->addChild("FlyingCoinText").label());
        h.laneSwitch = &h.inGame->addChild("LaneSwitch");
        h.laneTurnLeft = &h.laneSwitch->addChild("Left").image();
        h.laneTurnRight = &h.laneSwitch->addChild("Right").image();
        h.flyingCoinMultiplierTarget = &h.inGame->addChild("MultiplierTarget");
        h.flyingCoinMultiplierTarget->anchoredPosition = {0.0f, 300.0f};

        h.rankingsParent = &h.postGame->addChild("Standings");
        for (int i = 0; i < standingsRows; ++i) {
            TextLabel& row = h.rankingsParent->addChild("Row" + std::to_string(i)).label();
            // The placeholder lets a test tell a row the HUD has written from one it left alone;
            // the total coin label below starts the same way.
            row.text = "authored";
            h.standingsNames.push_back(&row);
        }
        h.finishText.push_back(&h.postGame->addChild("Headline").label());
        h.postPlaceRect = &h.postGame->addChild("Place");
        h.postPlace = &h.postPlaceRect->label();
        h.postCoinCount.push_back(&h.postGame->addChild("RaceCoins").label());
        h.postCoinCountTotal.push_back(&h.postGame->addChild("TotalCoins").label());
        h.postCoinCountTotal.back()->text = "authored";
        h.postKillCount.push_back(&h.postGame->addChild("RaceKills").label());
        h.levelProgress = &h.postGame->addChild("LevelBar").image();
        h.currentLevel = &h.postGame->addChild("CurrentLevel").label();
        h.nextLevel = &h.postGame->addChild("NextLevel").label();
        h.postGameContinue = &h.postGame->addChild("ContinueButton");
        h.postGameContinue->active = false;
        SceneObject& pulseObject = engine.scene().createObject("ContinuePulse");
        continuePulse = &pulseObject.addComponent<SoundRecorder>(); // any component stands for the pulse
        // It starts disabled, so a test can see the moment the HUD switches it on.
        continuePulse->setEnabled(false);
        h.postGameContinuePulse = Ref<Component>(continuePulse);
        h.revive = &h.postGame->addChild("Revive");
        h.reviveBar = &h.revive->image();
    }

    // The returned template builds a fresh popup each time it is used and adds one to the count
    // under its name. The callback keeps its own copy of the name but a plain pointer to the
    // fixture, so it must not be used after the fixture is gone. The rect goes under the given
    // parent, while the components go on the owner object.
    UiTemplate popupTemplate(std::string name) {
        return UiTemplate{name, [this, name](UiRect& parent, SceneObject& owner) -> UiRect& {
                              ++built[name];
                              UiRect& rect = parent.addChild(name);
                              rect.addChild("Text").label().text = "template";
                              owner.addComponent<UIPopup>().scale = Curve::linear(0.0f, 0.0f, 1.0f, 1.0f);
                              owner.addComponent<LandingMultiplierPopup>();
                              return rect;
                          }};
    }

    // Works like popupTemplate(), but builds a coin that takes off without delay and flies for
    // kCoinSeconds, which is 30 frames at kStep.
    UiTemplate coinTemplate(std::string name) {
        return UiTemplate{name, [this, name](UiRect& parent, SceneObject& owner) -> UiRect& {
                              ++built[name];
                              UiRect& rect = parent.addChild(name);
                              rect.image();
                              CoinPickup& coin = owner.addComponent<CoinPickup>();
                              coin.duration = kCoinSeconds;
                              coin.delay = 0.0f;
                              coin.velocity = Curve::linear(0.0f, 0.0f, 1.0f, 1.0f);
                              // Three keys are needed here: a coin with a shorter scale curve logs
                              // an error about it.
                              coin.scale = Curve{{0.0f, 1.0f}, {0.2f, 1.2f}, {1.0f, 0.5f}};
                              coin.spreadVelocity = Curve::constant(0.1f);
                              return rect;
                          }};
    }

    void runFrames(int count) {
        for (int i = 0; i < count; ++i) {
            // The step is fixed and does not depend on the wall clock, so a frame count always
            // stands for the same span of time.
            engine.runFrame(kStep);
        }
    }
    // Frames for that many seconds of real time (scaled time too, at time scale 1).
    void runSeconds(double seconds) { runFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Presses the start button through the HUD's own handler and runs one frame. Tests that need a
    // later moment of the race run further frames themselves.
    void startRace() {
        hud->OnStartButtonClicked();
        runFrames(1);
    }

    // The coins and popups of that template spawned so far (coins remove themselves when they land).
    size_t spawned(const std::string& name) const {
        // A lookup with find() leaves the map unchanged, as a const method must; a name that was
        // never spawned gives 0.
        const auto it = built.find(name);
        return it != built.end() ? it->second : 0;
    }

    // Starts from the current input state, so the pointer keeps its position. Nothing here lifts
    // it again; a test that needs a release sets that itself.
    void pressPointer() {
        InputState state = Input::of(engine).state();
        state.pointer.pressed = true;
        state.pointer.held = true;
        Input::of(engine).setState(state);
    }

    static constexpr float kBarWidth = 600.0f;
    static constexpr float kBarX0 = 10.0f;

    // Members are destroyed in reverse order, so the engine goes before the switch override and
    // the temporary folder, and both are still there while the scene is torn down.
    TempFolder folder;
    std::unique_ptr<ScopedABSwitchOverride> cohort;
    std::map<std::string, size_t> built;
    // begin() reads these three, so a test changes them before calling it. The defaults give four
    // karts, the player and three opponents, and five standings rows, one more than there are
    // racers to fill them.
    int preGameDelay = 2;
    int opponents = 3;
    int standingsRows = 5;
    Engine engine;
    // These plain pointers own nothing: the objects belong to the engine's scene or its components
    // and go away with them.
    GameState* game = nullptr;
    LevelController* levels = nullptr;
    CartManager* roster = nullptr;
    SoundRecorder* sounds = nullptr;
    SoundRecorder* continuePulse = nullptr;
    PlayerCartController* player = nullptr;
    std::vector<CartController*> opponentKarts;
    UiCanvas* canvas = nullptr;
    UserInterfaceController* hud = nullptr;
};

} // namespace kr::test
