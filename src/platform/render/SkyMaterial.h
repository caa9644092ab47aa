#pragma once

#include "platform/math/Color.h"

#include <memory>

namespace kr {

// A gradient sky: top colour straight up, horizon colour at eye level, bottom colour straight down.
// Day and night are just two of these.
struct SkyMaterial {
    Color top = Color::fromHex(0x3F7FD9);
    Color horizon = Color::fromHex(0xBFDDF2);
    Color bottom = Color::fromHex(0x6E8A9E);
    // Higher values pull the top and bottom colours closer to the horizon.
    float exponent = 1.5f;

    // The colour seen along a world direction (normalised or not).
    Color colorAt(float directionY) const;
};

using SkyMaterialPtr = std::shared_ptr<SkyMaterial>;

} // namespace kr
