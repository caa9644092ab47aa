#pragma once

#include "platform/scene/Component.h"

namespace kr {

class UiRect;

// The small settings panel of the pre-game screen: the sound and haptics switches, each shown by
// one of two icons, and the entry that re-arms the ramming hint. Both switches are stored ("sound",
// "haptics": 1 on, -1 off) and read back by GameState at the next start.
class SettingsInterfaceController : public Component {
public:
    UiRect* settingsContent = nullptr; // the panel body
    UiRect* hapticsOn = nullptr;       // the two icons of each switch
    UiRect* hapticsOff = nullptr;
    UiRect* soundOn = nullptr;
    UiRect* soundOff = nullptr;

    void onBegin() override;

    void ToggleSettings();
    void ToggleHaptics();
    void ToggleSound();
    void SetHapticsIcon(bool on);
    void SetSoundIcon(bool on);
    // Re-arms and shows the ramming hint (the argument is ignored, as the HUD's own entry wants true).
    void ToggleKillTutorial(bool active);

    bool settingsVisible() const { return settingsVisible_; }

private:
    bool settingsVisible_ = false;
};

} // namespace kr
