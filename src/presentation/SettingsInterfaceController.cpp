/*
 * Flips the sound and haptics flags held by GameState, writes each new value to the store at once
 * and shows the icon that matches it. The panel starts hidden, because settingsVisible_ begins
 * false, and onBegin brings the icons in line with the flags before a toggle can run. Both switch
 * toggles leave early without a GameState, so flag, store and icon change together or not at all.
 */
#include "presentation/SettingsInterfaceController.h"

#include "core/GameState.h"
#include "core/IHapticFeedback.h"
#include "platform/audio/AudioService.h"
#include "platform/core/KeyValueStore.h"
#include "platform/ui/UiRect.h"
#include "presentation/UserInterfaceController.h"

namespace kr {
namespace {

void show(UiRect* rect, bool visible) {
    if (rect != nullptr) {
        rect->active = visible;
    }
}

void store(const char* key, bool on) {
    KeyValueStore& values = KeyValueStore::instance();
    // Off is written as -1, so a reader that passes 0 as its default can tell a stored off from a
    // missing key.
    values.setInt(key, on ? 1 : -1);
    values.save();
}

} // namespace

void SettingsInterfaceController::onBegin() {
    const GameState* game = GameState::Instance();
    SetHapticsIcon(game == nullptr || game->hapticsEnabled);
    SetSoundIcon(game == nullptr || game->soundEnabled);
    show(settingsContent, settingsVisible_);
}

void SettingsInterfaceController::ToggleSettings() {
    settingsVisible_ = !settingsVisible_;
    show(settingsContent, settingsVisible_);
}

void SettingsInterfaceController::ToggleHaptics() {
    GameState* game = GameState::Instance();
    if (game == nullptr) {
        return;
    }
    game->hapticsEnabled = !game->hapticsEnabled;
    store("haptics", game->hapticsEnabled);
    if (game->hapticsEnabled) {
        // The player feels at once what was switched on.
        RequestHaptic(EHapticKind::MediumImpact);
    }
    SetHapticsIcon(game->hapticsEnabled);
}

void SettingsInterfaceController::ToggleSound() {
    GameState* game = GameState::Instance();
    if (game == nullptr) {
        return;
    }
    game->soundEnabled = !game->soundEnabled;
    store("sound", game->soundEnabled);
    // The volume is all or nothing, 1 or 0, the same mapping the HUD applies when it begins.
    AudioService::of(engine()).setMasterVolume(game->soundEnabled ? 1.0f : 0.0f);
    SetSoundIcon(game->soundEnabled);
}

void SettingsInterfaceController::SetHapticsIcon(bool on) {
    show(hapticsOn, on);
    show(hapticsOff, !on);
}

void SettingsInterfaceController::SetSoundIcon(bool on) {
    show(soundOn, on);
    show(soundOff, !on);
}

void SettingsInterfaceController::ToggleKillTutorial(bool /*active*/) {
    if (UserInterfaceController* ui = UserInterfaceController::Instance()) {
        // True stores 0 under the hint's key and shows its panel, but leaves the game speed alone.
        ui->ToggleKillTutorial(true);
    }
}

} // namespace kr
