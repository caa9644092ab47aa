#pragma once

#include "platform/render/Texture.h"

namespace kr {

// The settings panel's icons, drawn once per process (white, tinted by the image's colour).
class SettingsArt {
public:
    static const SettingsArt& shared();

    TexturePtr gear;       // opens and closes the panel
    TexturePtr soundOn;    // a speaker sending out waves
    TexturePtr soundOff;   // the speaker crossed out
    TexturePtr hapticsOn;  // a phone shaking
    TexturePtr hapticsOff; // the phone still, crossed out

private:
    SettingsArt();
};

} // namespace kr
