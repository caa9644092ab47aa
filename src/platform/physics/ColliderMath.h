#pragma once

#include "platform/math/Vec3.h"

#include <cmath>

namespace kr::collidermath {

inline bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool isNonNegative(const Vec3& v) {
    return v.x >= 0.0f && v.y >= 0.0f && v.z >= 0.0f;
}
inline float maxComponent(const Vec3& v) {
    return std::fmax(v.x, std::fmax(v.y, v.z));
}
inline float minComponent(const Vec3& v) {
    return std::fmin(v.x, std::fmin(v.y, v.z));
}

// Bullet's default margin rounds a box's edges by 4 cm; small boxes get a smaller one so the margin
// never exceeds the box.
inline float boxMargin(const Vec3& halfExtents) {
    return std::fmin(0.04f, 0.5f * minComponent(halfExtents));
}

} // namespace kr::collidermath
