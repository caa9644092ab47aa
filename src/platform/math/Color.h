/*
 * A small value type for colour arithmetic, mostly usable at compile time. The operators work on
 * all four components, alpha included, and do not clamp, so sums and differences can leave [0, 1];
 * lerp is built on them.
 */
#pragma once

#include "platform/math/Mathf.h"

namespace kr {

// Linear RGBA colour, components nominally in [0, 1].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB with an optional alpha.
    static constexpr Color fromHex(unsigned rgb, float alpha = 1.0f) {
        // Each byte is shifted down, masked and divided by 255: 0xFF8000 gives r = 1, g = 128 /
        // 255, about 0.502, and b = 0.
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                alpha};
    }

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Perceived brightness, for screenshot checks and UI contrast.
    constexpr float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

    static Color lerp(const Color& a, const Color& b, float t) {
        // Clamping t keeps the result between the two colours. From white to clear at 0.25, each
        // component is 1 + (0 - 1) * 0.25 = 0.75.
        const float k = mathf::clamp01(t);
        return a + (b - a) * k;
    }
};

} // namespace kr
