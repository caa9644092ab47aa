#pragma once

#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace kr {

// Where a world point shows on the race camera's screen (pixels, origin bottom-left), for the HUD's
// coin pop-ups; the screen's origin when the scene has no camera.
Vec2 screenPointOf(const Vec3& world);

} // namespace kr
