#pragma once

#include "platform/math/Vec3.h"

namespace kr {

// Unit quaternion rotation. Euler angles are degrees applied roll (Z), then pitch (X), then yaw (Y);
// a positive yaw turns +Z toward +X.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    static Quat angleAxis(float degrees, const Vec3& axis);
    static Quat euler(float pitchX, float yawY, float rollZ);
    static Quat euler(const Vec3& degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    // Looks along `forward` with `up` as close to the up axis as the forward allows.
    static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
    // The smallest rotation that turns `from` onto `to`.
    static Quat fromToRotation(const Vec3& from, const Vec3& to);

    // Pitch and yaw in [0, 360), roll in [0, 360).
    Vec3 eulerAngles() const;

    Quat operator*(const Quat& o) const;
    Vec3 operator*(const Vec3& v) const { return rotate(v); }
    Vec3 rotate(const Vec3& v) const;
    bool operator==(const Quat&) const = default;

    Quat inverse() const { return {-x, -y, -z, w}; } // unit quaternions only
    Quat normalized() const;

    Vec3 forward() const { return rotate(Vec3::forward()); }
    Vec3 up() const { return rotate(Vec3::up()); }
    Vec3 right() const { return rotate(Vec3::right()); }

    static float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float angle(const Quat& a, const Quat& b);
    // Normalised linear interpolation along the shorter arc, factor clamped to [0, 1].
    static Quat lerp(const Quat& a, const Quat& b, float t);
    static Quat slerp(const Quat& a, const Quat& b, float t);
    static Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
};

} // namespace kr
