/*
 * The 3D vector behind the matrix and quaternion code, with its arithmetic, products, projections,
 * angles and interpolation. Operators work component by component and equality is exact. Helpers
 * that divide by a length first test for a tiny one and then return zero, or the target in
 * moveTowards, so degenerate input does not produce NaN. The plain division operators have no such
 * test.
 */
#pragma once

#include "platform/math/Mathf.h"

#include <cmath>

namespace kr {

// World space: Y up, +Z forward, +X right (left-handed).
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;

    // Index 0 is x and 1 is y; any other index reads z, without a range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float lengthSquared() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        const float len = length();
        // Too short a vector gives exactly zero, which Quat::lookRotation tests for to fall back
        // to identity.
        return len > 1e-5f ? Vec3{x / len, y / len, z / len} : Vec3{};
    }

    static constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping the operands flips the sign. Right x up gives forward and up x forward gives right,
    // the order Quat::lookRotation uses to build its axes.
    static constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }

    static Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }
    static constexpr Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

    static Vec3 project(const Vec3& v, const Vec3& onNormal) {
        const float sq = onNormal.lengthSquared();
        // Dividing by the squared length means onNormal need not be unit: (2, 3, 0) on (0, 2, 0)
        // is 6 / 4 = 1.5 times the normal, (0, 3, 0), and projectOnPlane keeps (2, 0, 0). A
        // near-zero normal projects to zero, so projectOnPlane then returns v unchanged.
        return sq < 1e-12f ? Vec3{} : onNormal * (dot(v, onNormal) / sq);
    }
    static Vec3 projectOnPlane(const Vec3& v, const Vec3& planeNormal) { return v - project(v, planeNormal); }

    // Unsigned angle in degrees, in [0, 180].
    static float angle(const Vec3& from, const Vec3& to) {
        const float denom = std::sqrt(from.lengthSquared() * to.lengthSquared());
        if (denom < 1e-15f) {
            return 0.0f;
        }
        // The clamp matters for parallel vectors, where rounding can push the cosine past 1 and
        // acos would return NaN.
        return std::acos(mathf::clamp(dot(from, to) / denom, -1.0f, 1.0f)) * mathf::kRadToDeg;
    }
    // Angle in degrees from `from` to `to`, positive when the turn is clockwise seen along `axis`
    // (the same sense as a positive rotation about that axis).
    static float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
        const float unsignedAngle = angle(from, to);
        // Forward to right about up has the cross product (0, 1, 0), so the result is +90. The
        // axis only decides the sign: the vectors are not projected onto its plane first. A zero
        // dot product, as for opposite vectors, counts as positive.
        return dot(axis, cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
    }
    static Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
        const Vec3 delta = target - current;
        const float dist = delta.length();
        // Returning the target itself prevents overshoot and makes the arrival exact; the second
        // test keeps the division below away from 0. A negative maxDistance moves away from the
        // target.
        if (dist <= maxDistance || dist < 1e-9f) {
            return target;
        }
        return current + delta / dist * maxDistance;
    }
    static Vec3 min(const Vec3& a, const Vec3& b) {
        // fmin and fmax return the other operand when one is NaN, so a NaN component is dropped if
        // its counterpart is a number.
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vec3 max(const Vec3& a, const Vec3& b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
};

constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}

} // namespace kr
