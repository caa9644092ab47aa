#include "platform/render/ViewCuller.h"

namespace kr {

ViewCuller::ViewCuller(const Mat4& viewProjection, const Mat4& view, float tanHalfFov, int heightPixels,
                       float minPixelRadius)
    : view_(view), minPixelRadius_(minPixelRadius) {
    const Mat4& m = viewProjection;
    const int rows[6] = {0, 0, 1, 1, 2, 2};
    const float signs[6] = {1, -1, 1, -1, 1, -1};
    for (size_t i = 0; i < 6; ++i) {
        const int r = rows[i];
        const float s = signs[i];
        Vec3 n{m.at(3, 0) + s * m.at(r, 0), m.at(3, 1) + s * m.at(r, 1), m.at(3, 2) + s * m.at(r, 2)};
        float d = m.at(3, 3) + s * m.at(r, 3);
        const float len = n.length();
        if (len > 0.0f) {
            n /= len;
            d /= len;
        }
        planes_[i] = {n, d};
    }
    if (tanHalfFov > 0.0f && heightPixels > 0) {
        pixelsPerUnitAtDepthOne_ = 0.5f * static_cast<float>(heightPixels) / tanHalfFov;
    }
}

float ViewCuller::depth(const Vec3& center) const {
    // The view looks down +z (see Camera): a point ahead has a positive view z.
    return view_.transformPoint(center).z;
}

ViewCuller::Verdict ViewCuller::test(const Vec3& center, float radius) const {
    for (const Plane& p : planes_) {
        if (Vec3::dot(p.normal, center) + p.d < -radius) {
            return Verdict::OutsideView;
        }
    }
    if (pixelsPerUnitAtDepthOne_ > 0.0f) {
        const float ahead = depth(center);
        // A sphere around the eye always covers pixels; only one wholly ahead can be too small.
        if (ahead > radius && radius * pixelsPerUnitAtDepthOne_ < minPixelRadius_ * ahead) {
            return Verdict::TooSmall;
        }
    }
    return Verdict::Visible;
}

} // namespace kr
