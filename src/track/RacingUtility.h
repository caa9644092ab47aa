#pragma once

#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class SplinePath;

// Puts a laid-out utility on its track: at its percent with its offsets, facing along the track,
// optionally mirrored and spun, then dropped onto the track surface. Runs whenever the main track's
// mesh reports a build, so the ray finds the finished surface.
class RacingUtility : public Component {
public:
    Ref<SplinePath> targetSpline; // none: the level's main track (stored here on first placement)
    Vec3 defaultOffset;           // world axes
    Vec2 horizontalOffset;        // (min, max) along the track's right
    Vec2 verticalOffset;          // (min, max) along the track's up
    float trackPercent = 0.0f;
    bool randomizeRotation = false;
    bool raycastGrounding = false;
    bool positioning = true;
    bool childGrounding = false;
    bool flipX = false;

    void onCreate() override;

    void RaycastPlacement();
    // On the centre line at trackPercent, facing along the track, drawing nothing from the generator:
    // where a utility made at the origin waits, before the physics world steps with it, for the
    // surface build that lays it out for good. One that does not position itself stays put.
    void PlaceOnCentreLine();

    // Rays start this far above what they ground.
    static constexpr float kGroundingRayHeight = 50.0f; // world units
};

} // namespace kr
