/*
 * Builds, combines, applies and interpolates rotations held as quaternions. euler and the
 * half-turn case of fromToRotation go through angleAxis, and in a product the right-hand factor
 * acts first. rotate relies on unit length, so the interpolations and the builders that compute
 * unscaled components finish with normalized(). Since q and -q are the same rotation, angle, lerp
 * and slerp allow for a negative dot product to stay on the shorter arc.
 */
#include "platform/math/Quat.h"

#include <cmath>

namespace kr {

// The axis may have any length above 1e-5; below that normalized() yields zero and no axis is
// left. 90 degrees about up gives about (0, 0.7071, 0, 0.7071).
Quat Quat::angleAxis(float degrees, const Vec3& axis) {
    const Vec3 n = axis.normalized();
    const float half = degrees * mathf::kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float pitchX, float yawY, float rollZ) {
    // Roll first, then pitch, then yaw: q = yaw * pitch * roll.
    return angleAxis(yawY, Vec3::up()) * angleAxis(pitchX, Vec3::right()) * angleAxis(rollZ, Vec3::forward());
}

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.normalized();
    if (f.lengthSquared() < 1e-12f) {
        return identity();
    }
    Vec3 r = Vec3::cross(up, f);
    // A zero `up` lands here too, as its cross product is zero.
    if (r.lengthSquared() < 1e-12f) {
        // Forward is parallel to up: pick any perpendicular right axis.
        r = Vec3::cross(std::fabs(f.y) < 0.99f ? Vec3::up() : Vec3::forward(), f);
    }
    r = r.normalized();
    // f and r are perpendicular unit vectors, so u is unit length already.
    const Vec3 u = Vec3::cross(f, r);

    // Rotation matrix with columns r, u, f.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    Quat q;
    const float trace = m00 + m11 + m22;
    // Each branch solves one component directly, with s equal to four times it, and divides by s
    // for the others. Picking a large component keeps s away from 0. A half turn about Y has trace
    // -1, where w is 0; the m11 branch gets s = 4 and y = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::fromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = from.normalized();
    const Vec3 b = to.normalized();
    const float d = Vec3::dot(a, b);
    if (d > 0.999999f) {
        return identity();
    }
    // Opposite vectors have a zero cross product, so any perpendicular axis serves. The cross with
    // right fails only when `a` lies along X, and then up works.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::cross(Vec3::right(), a);
        if (axis.lengthSquared() < 1e-6f) {
            axis = Vec3::cross(Vec3::up(), a);
        }
        return angleAxis(180.0f, axis);
    }
    // Cross product and 1 + d are the wanted quaternion times twice the cosine of the half angle,
    // which normalizing removes. Right to up gives (0, 0, 1, 1), a 90 degree turn about Z. A zero
    // input gives d = 0 and c = 0, hence identity.
    const Vec3 c = Vec3::cross(a, b);
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Vec3 Quat::eulerAngles() const {
    // Matrix terms of R = Ry * Rx * Rz.
    const float m02 = 2.0f * (x * z + w * y);
    const float m12 = 2.0f * (y * z - w * x);
    const float m22 = 1.0f - 2.0f * (x * x + y * y);
    const float m10 = 2.0f * (x * y + w * z);
    const float m11 = 1.0f - 2.0f * (x * x + z * z);
    const float m00 = 1.0f - 2.0f * (y * y + z * z);
    const float m20 = 2.0f * (x * z - w * y);

    // Rounding can push the term slightly past 1, where asin would return NaN.
    const float sinPitch = mathf::clamp(-m12, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    // Past about 89.2 degrees of pitch the terms for yaw and roll shrink towards 0 and no longer
    // separate the two.
    if (std::fabs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        yaw = std::atan2(-m20, m00); // gimbal lock: fold roll into yaw
    }
    auto wrap = [](float radians) { return mathf::repeat(radians * mathf::kRadToDeg, 360.0f); };
    Vec3 e{wrap(pitch), wrap(yaw), wrap(roll)};
    // repeat can return 360 itself: -1e-6 degrees plus 360 rounds to 360 in float.
    if (e.x >= 360.0f)
        e.x = 0.0f;
    if (e.y >= 360.0f)
        e.y = 0.0f;
    if (e.z >= 360.0f)
        e.z = 0.0f;
    return e;
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::rotate(const Vec3& v) const {
    const Vec3 u{x, y, z};
    // Gives the same result as q * v * inverse(q) with two cross products. For 90 degrees about Y
    // and v = +Z, t is (1.414, 0, 0), and the sum is (0, 0, 1) + (1, 0, 0) + (0, 0, -1) = (1, 0,
    // 0).
    const Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * w + Vec3::cross(u, t);
}

Quat Quat::normalized() const {
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) {
        return identity();
    }
    return {x / len, y / len, z / len, w / len};
}

float Quat::angle(const Quat& a, const Quat& b) {
    const float d = std::fmin(std::fabs(dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the factor 2. Angles below about 0.16
    // degrees come out as 0, which makes rotateTowards finish on its target.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * mathf::kRadToDeg;
}

Quat Quat::lerp(const Quat& a, const Quat& b, float t) {
    const float k = mathf::clamp01(t);
    const float sign = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Quat{a.x + (b.x * sign - a.x) * k, a.y + (b.y * sign - a.y) * k, a.z + (b.z * sign - a.z) * k,
                a.w + (b.w * sign - a.w) * k}
        .normalized();
}

Quat Quat::slerp(const Quat& a, const Quat& b, float t) {
    const float k = mathf::clamp01(t);
    float cosTheta = dot(a, b);
    Quat end = b;
    if (cosTheta < 0.0f) {
        cosTheta = -cosTheta;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    // sinTheta below would approach 0 for nearly equal rotations, while lerp is close enough
    // there.
    if (cosTheta > 0.9995f) {
        return lerp(a, end, k);
    }
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - k) * theta) / sinTheta;
    const float wb = std::sin(k * theta) / sinTheta;
    return Quat{a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb}
        .normalized();
}

Quat Quat::rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float total = angle(from, to);
    if (total <= maxDegrees || total < 1e-6f) {
        return to;
    }
    // 90 degrees apart with a limit of 30 gives a factor of 1/3. A negative limit gives a negative
    // factor, which slerp clamps to 0.
    return slerp(from, to, maxDegrees / total);
}

} // namespace kr
