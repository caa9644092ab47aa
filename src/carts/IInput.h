#pragma once

#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <functional>

namespace kr {

struct InputState;

// The player's pointer as the game reads it. positionWorld is the pointer's offset from the centre of
// the screen in world units, measured on the plane one unit in front of the input camera. Until a
// camera installs its projection (setInputProjection), a default camera with a 60 degree vertical
// field of view is assumed, so headless runs steer the same way without any camera: one pixel is
// 2 tan(30°) / screen height world units.
//
// The primary press ("Fire1") is the left mouse button or the first finger.
class IInput {
public:
    static constexpr float kDefaultFieldOfViewDegrees = 60.0f;

    // screen point (pixels, depth) -> world point, as a camera's screenToWorldPoint answers.
    using ScreenToWorld = std::function<Vec3(const Vec3& screenPoint)>;

    static Vec2 positionWorld();
    // The same mapping for any pixel of a given screen, for whoever plays the pointer (the bot).
    static Vec2 worldOffsetOf(const InputState& screen, Vec2 pixel);
    static bool GetButtonDown(); // pressed this frame
    static bool GetButtonUp();   // released this frame
    static bool GetButton();     // held
    static bool GetKeyDownB();
    static bool GetKeyDownG();

    // The race camera installs its screen-to-world conversion here; an empty function restores the
    // default projection.
    static void setInputProjection(ScreenToWorld projection);

private:
    inline static ScreenToWorld s_Projection;
};

} // namespace kr
