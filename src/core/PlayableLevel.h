#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Template.h"

#include <string>

namespace kr {

// One level of a level set: its content and how the race around it looks.
struct PlayableLevel {
    Template level;              // root carries a Level
    Template finish;             // finish visuals, placed at the end of the main track
    Template finishLane;         // root carries a LandingLane
    bool supportsGliding = true; // false: no jump pads
    bool useSkybox = true;
    std::string skyboxDay; // sky material names, looked up by the lighting
    std::string skyboxNight;
    Color clearColor = Color::black();
    bool fogEnabled = true;
};

} // namespace kr
