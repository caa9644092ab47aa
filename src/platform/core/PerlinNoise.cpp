#include "platform/core/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kr {
namespace {

struct Gradient {
    float x;
    float y;
};

// Unit vectors at 22.5 + k * 45 degrees. Keeping both components non-zero avoids flat stretches
// between lattice points where both corners would have a gradient across the line.
constexpr float kLong = 0.92387953f;
constexpr float kShort = 0.38268343f;
constexpr std::array<Gradient, 8> kGradients{{
    {kLong, kShort},
    {kShort, kLong},
    {-kShort, kLong},
    {-kLong, kShort},
    {-kLong, -kShort},
    {-kShort, -kLong},
    {kShort, -kLong},
    {kLong, -kShort},
}};

// Hashing the lattice coordinates instead of indexing a 256-entry table keeps the noise from
// repeating every 256 units.
uint32_t latticeHash(int32_t ix, int32_t iy) {
    uint32_t h = static_cast<uint32_t>(ix) * 0x8da6b343u ^ static_cast<uint32_t>(iy) * 0xd8163841u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

float cornerContribution(int32_t ix, int32_t iy, float dx, float dy) {
    const Gradient& g = kGradients[latticeHash(ix, iy) & 7u];
    return g.x * dx + g.y * dy;
}

// 6t^5 - 15t^4 + 10t^3: continuous first and second derivatives across cell borders.
float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

int32_t latticeFloor(float v) {
    // Clamp first: converting a float beyond the int range is undefined behaviour.
    const float clamped = std::fmax(std::fmin(std::floor(v), 2147483520.0f), -2147483648.0f);
    return static_cast<int32_t>(clamped);
}

// With unit gradients two-dimensional Perlin noise peaks at sqrt(2)/2; this brings it to [-1, 1].
constexpr float kScale = 1.41421356f;

} // namespace

float PerlinNoise::sample(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return 0.5f;
    }
    const int32_t ix = latticeFloor(x);
    const int32_t iy = latticeFloor(y);
    const float fx = x - std::floor(x);
    const float fy = y - std::floor(y);

    const float n00 = cornerContribution(ix, iy, fx, fy);
    const float n10 = cornerContribution(ix + 1, iy, fx - 1.0f, fy);
    const float n01 = cornerContribution(ix, iy + 1, fx, fy - 1.0f);
    const float n11 = cornerContribution(ix + 1, iy + 1, fx - 1.0f, fy - 1.0f);

    const float u = fade(fx);
    const float v = fade(fy);
    const float n = lerp(lerp(n00, n10, u), lerp(n01, n11, u), v);
    return 0.5f + 0.5f * kScale * n;
}

} // namespace kr
