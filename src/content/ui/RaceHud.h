#pragma once

#include "content/ui/HudTuning.h"

namespace kr {

class Scene;

// Builds the race scene's UI: the "Canvas" object with the scene's canvas, the
// "UserInterfaceController" object with the HUD, and every screen on the canvas with the HUD's
// references filled, the pop-up and coin templates, and the behaviours of the screens. Runs after
// the presentation managers, so the HUD's start finds the camera and the player's kart.
class RaceHud {
public:
    static void build(Scene& scene, const HudTuning& tuning = HudTuning());
};

} // namespace kr
