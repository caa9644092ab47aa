#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// Scalar helpers shared by the whole engine. Angles are in degrees unless a name says otherwise.
namespace kr::mathf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline float clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}
inline int clampInt(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}

// Lerps clamp their factor to [0, 1]; the unclamped form is for extrapolation on purpose.
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float inverseLerp(float a, float b, float v) {
    return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}

// Wraps t into [0, length).
inline float repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Bounces t back and forth over [0, length].
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Shortest signed difference from `current` to `target`, in (-180, 180].
inline float deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}
// Interpolates angles the shorter way round.
inline float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

// "Approximately equal": below max(1e-6 x the larger magnitude, 8 x the smallest positive float).
inline bool approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

inline float sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

} // namespace kr::mathf
