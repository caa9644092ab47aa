/*
 * A 2D vector passed by value, with operators that treat both components alike and length helpers
 * built on them. A default vector is (0, 0), and equality is exact, without a tolerance.
 */
#pragma once

#include <cmath>

namespace kr {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    Vec2 normalized() const {
        // (3, 4) has length 5 and becomes (0.6, 0.8). At 1e-5 or shorter the result is the zero
        // vector, so a caller that needs a unit vector has to handle that case.
        const float len = length();
        return len > 1e-5f ? Vec2{x / len, y / len} : Vec2{};
    }

    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

} // namespace kr
