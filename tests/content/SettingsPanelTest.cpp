/*
 * Plays the settings card of the start screen by touch and checks that each switch agrees in three
 * places: what the card shows, what the key-value store holds and what the sound or haptics
 * service does. A test first puts its stored values in place through launchWith(), which saves
 * them, drops the store's instance and starts the game, so the values are read back as on a real
 * start. Only after that do the engine and the canvas host exist for the other helpers.
 */
#include "content/AssetFolder.h"
#include "content/GameContent.h"
#include "content/GameScenes.h"
#include "core/GameState.h"
#include "platform/audio/AudioService.h"
#include "platform/core/KeyValueStore.h"
#include "platform/haptics/HapticsService.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiCanvasHost.h"
#include "presentation/UserInterfaceController.h"
#include "support/FreshLaunch.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace kr::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The pre-game screen of a launch, played with the finger; `stored` is what the store held from
// an earlier run.
class SettingsPanelTest : public ::testing::Test {
protected:
    // An empty optional leaves its key untouched, which stands for a player who has never used
    // that switch.
    void launchWith(std::optional<int> storedSound, std::optional<int> storedHaptics) {
        KeyValueStore& store = KeyValueStore::instance();
        if (storedSound) {
            store.setInt("sound", *storedSound);
        }
        if (storedHaptics) {
            store.setInt("haptics", *storedHaptics);
        }
        // The order matters: the values must be in the file before the instance is dropped, or the
        // next start would not find them. The store reference above must not be used after the
        // reset.
        store.save();
        KeyValueStore::resetInstanceForTests(); // the next start reads the file
        ContentResult<GameContent> content = GameContent::load(AssetFolder::path());
        ASSERT_TRUE(content.ok()) << content.error().text();
        engine = std::make_unique<Engine>();
        Input::of(*engine);
        GameScenes::registerAll(engine->scenes(),
                                std::make_shared<const GameContent>(std::move(content).value()));
        engine->loadSceneNow("Preload");
        engine->runFrame(kFrame);
        engine->runFrame(kFrame);
        host = UiCanvasHost::inScene(engine->scene());
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override { engine.reset(); }

    UiRect& named(const std::string& name) {
        UiRect* rect = host->canvas().root().find(name);
        EXPECT_NE(rect, nullptr) << name;
        return rect != nullptr ? *rect : host->canvas().root();
    }
    bool shown(const std::string& name) { return named(name).activeInHierarchy(); }
    void frame(Vec2 point, bool held) {
        InputState state;
        state.screenWidth = 540;
        state.screenHeight = 960;
        state.pointer.position = point;
        state.pointer.held = held;
        state.pointer.pressed = held;
        state.pointer.released = !held;
        Input::of(*engine).setState(state);
        engine->runFrame(kFrame);
    }
    void press(const std::string& name) {
        // The centre is taken once, so finger down and finger up land on the same point even if
        // the rect moves in between.
        const Vec2 centre = named(name).screenRect().center();
        frame(centre, true);
        frame(centre, false);
    }
    // The fallback of 99 is a value no test here expects, so a key that was never written fails
    // the comparison instead of passing for off.
    int stored(const char* key) { return KeyValueStore::instance().getInt(key, 99); }
    const std::vector<HapticPulse>& pulses() { return HapticsService::of(*engine).played(); }

    FreshLaunch launch{"kartrace-settings-"};
    std::unique_ptr<Engine> engine;
    UiCanvasHost* host = nullptr;
};

TEST_F(SettingsPanelTest, TheGearOpensAndClosesTheCard) {
    launchWith(std::nullopt, std::nullopt);
    EXPECT_TRUE(shown("SettingsButton"));
    EXPECT_FALSE(shown("SettingsContent"));
    // The same button opens and closes the card, so a press reported twice would leave it as it
    // was and fail here.
    press("SettingsButton");
    EXPECT_TRUE(shown("SettingsContent"));
    press("SettingsButton");
    EXPECT_FALSE(shown("SettingsContent"));
}

TEST_F(SettingsPanelTest, SoundSwitchStoresItsStateSilencesAndShowsIt) {
    launchWith(std::nullopt, std::nullopt);
    AudioService& audio = AudioService::of(*engine);
    press("SettingsButton");
    EXPECT_TRUE(shown("SoundOn"));
    EXPECT_FALSE(shown("SoundOff"));
    press("SoundSwitch");
    EXPECT_FALSE(GameState::Instance()->soundEnabled);
    // Off is written as -1 and not as 0, so a stored choice can be told from a zero.
    EXPECT_EQ(stored("sound"), -1);
    EXPECT_EQ(audio.masterVolume(), 0.0f);
    EXPECT_FALSE(shown("SoundOn"));
    EXPECT_TRUE(shown("SoundOff"));
    press("SoundSwitch");
    EXPECT_EQ(stored("sound"), 1);
    EXPECT_EQ(audio.masterVolume(), 1.0f);
    EXPECT_TRUE(shown("SoundOn"));
}

// Any stored value but 1 is off: the next start is silent from its first frame and says so.
TEST_F(SettingsPanelTest, StoredSoundZeroIsOffAtTheNextStart) {
    launchWith(0, std::nullopt);
    EXPECT_FALSE(GameState::Instance()->soundEnabled);
    // Checked before anything is pressed: the stored value alone has to silence the game during
    // the launch.
    EXPECT_EQ(AudioService::of(*engine).masterVolume(), 0.0f);
    press("SettingsButton");
    EXPECT_TRUE(shown("SoundOff"));
    EXPECT_FALSE(shown("SoundOn"));
}

TEST_F(SettingsPanelTest, SwitchingHapticsOnGivesExactlyOneMediumImpact) {
    launchWith(std::nullopt, -1);
    press("SettingsButton");
    EXPECT_TRUE(shown("HapticsOff"));
    // Starting the game and opening the card must give no pulse, so the one counted below can only
    // come from the switch.
    EXPECT_TRUE(pulses().empty());
    press("HapticsSwitch");
    EXPECT_EQ(stored("haptics"), 1);
    EXPECT_TRUE(shown("HapticsOn"));
    ASSERT_EQ(pulses().size(), 1u);
    EXPECT_EQ(pulses()[0], HapticPulse::Medium);
    press("HapticsSwitch"); // off again: nothing to feel
    EXPECT_EQ(stored("haptics"), -1);
    // The list keeps earlier pulses, so an unchanged size of 1 means that switching off added
    // none.
    EXPECT_EQ(pulses().size(), 1u);
    EXPECT_TRUE(shown("HapticsOff"));
}

TEST_F(SettingsPanelTest, RammingHintEntryRearmsAndShowsTheHint) {
    // Set before launchWith(), whose save() writes this key to the file along with its own.
    KeyValueStore::instance().setInt("tutorialKill", -1); // dismissed in an earlier run
    launchWith(std::nullopt, std::nullopt);
    UserInterfaceController* ui = UserInterfaceController::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_FALSE(ui->tutorialKillPanel->activeInHierarchy());
    press("SettingsButton");
    // Pressed through the open card, since the touch goes to wherever the entry is on screen. It
    // must overwrite the stored -1 with 0 and show the panel at once, without a restart.
    press("KillTutorial");
    EXPECT_EQ(stored("tutorialKill"), 0);
    EXPECT_TRUE(ui->tutorialKillPanel->activeInHierarchy());
}

} // namespace
} // namespace kr::test
