#pragma once

#include "platform/math/Mat4.h"
#include "platform/math/Vec3.h"

#include <array>

namespace kr {

// Decides whether a bounding sphere is worth drawing from one camera: outside the view it is not,
// and neither is one so far away that it covers less than a pixel or so (at that size the fog and
// the rasteriser's sampling would make it flicker anyway). Small parts of a far kart drop out long
// before its body does, which is all the lower detail far away a low-poly kart needs.
class ViewCuller {
public:
    enum class Verdict { Visible, OutsideView, TooSmall };

    // `viewProjection` and `view` of the camera, the tangent of half its vertical field of view
    // (0 for an orthographic camera: no size test then) and the drawable's height in pixels.
    ViewCuller(const Mat4& viewProjection, const Mat4& view, float tanHalfFov, int heightPixels,
               float minPixelRadius = kDefaultMinPixelRadius);

    Verdict test(const Vec3& center, float radius) const;
    // Distance along the view axis (positive ahead): nearer things draw first.
    float depth(const Vec3& center) const;

    static constexpr float kDefaultMinPixelRadius = 0.75f;

private:
    struct Plane {
        Vec3 normal;
        float d = 0.0f;
    };
    std::array<Plane, 6> planes_;
    Mat4 view_;
    float pixelsPerUnitAtDepthOne_ = 0.0f;
    float minPixelRadius_ = 0.0f;
};

} // namespace kr
