#pragma once

#include "platform/math/Color.h"

namespace kr {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Scene fog by distance from the camera.
struct FogSettings {
    bool enabled = false;
    FogMode mode = FogMode::Linear;
    Color color = Color::fromHex(0xB8C8D8);
    float startDistance = 30.0f; // linear: clear up to here
    float endDistance = 200.0f;  // linear: fully fogged from here
    float density = 0.01f;       // exponential modes, per world unit

    // 1 = untouched, 0 = fog colour only. The shaders compute the same.
    float visibility(float distance) const;
};

} // namespace kr
