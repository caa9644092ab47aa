/*
 * Blends the horizon colour towards the top or bottom colour by a power of the direction's height.
 */
#include "platform/render/SkyMaterial.h"

#include <cmath>

namespace kr {

Color SkyMaterial::colorAt(float directionY) const {
    const float y = mathf::clamp(directionY, -1.0f, 1.0f);
    // The floor avoids dividing by zero. With exponent 1.5, a height of 0.5 gives t of about 0.63.
    const float t = std::pow(std::fabs(y), 1.0f / std::fmax(exponent, 0.01f));
    return y >= 0.0f ? Color::lerp(horizon, top, t) : Color::lerp(horizon, bottom, t);
}

} // namespace kr
