#include "platform/core/Random.h"

#include <algorithm>

namespace kr {
namespace {

uint64_t splitMix64(uint64_t& x) {
    x += 0x9e3779b97f4a7c15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

constexpr uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// 24 bits fill a float's mantissa exactly, so every step of the unit interval is representable.
constexpr int kUnitBits = 24;
constexpr float kUnitSteps = static_cast<float>((1u << kUnitBits) - 1u);

} // namespace

Random& Random::global() {
    static Random generator;
    return generator;
}

void Random::seed(uint64_t seedValue) {
    uint64_t x = seedValue;
    for (uint64_t& word : state_) {
        word = splitMix64(x);
    }
    // splitmix64 never yields four zero words in a row, but an all-zero state would stick for ever.
    if (state_[0] == 0 && state_[1] == 0 && state_[2] == 0 && state_[3] == 0) {
        state_[0] = 1;
    }
}

uint64_t Random::nextU64() {
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::range(int a, int b) {
    if (a >= b) {
        return a;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    // Lemire's multiply-and-reject: no modulo bias even when the span is close to 2^32.
    uint64_t product = static_cast<uint64_t>(nextU32()) * span;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < span) {
        const uint32_t threshold = static_cast<uint32_t>((uint64_t{1} << 32) % span);
        while (low < threshold) {
            product = static_cast<uint64_t>(nextU32()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(product >> 32));
}

float Random::unitFromBits(uint64_t bits) {
    return static_cast<float>(bits >> (64 - kUnitBits)) / kUnitSteps;
}

float Random::rangeFromUnit(float a, float b, float unit) {
    // The weighted form lands exactly on a at 0 and on b at 1; a + (b - a) * t can miss b by an ulp.
    const float mixed = a * (1.0f - unit) + b * unit;
    return std::clamp(mixed, std::min(a, b), std::max(a, b));
}

float Random::value() {
    return unitFromBits(nextU64());
}

float Random::range(float a, float b) {
    return rangeFromUnit(a, b, value());
}

Vec2 Random::insideUnitCircle() {
    // Rejection from the square: uniform by area and plain arithmetic, so it is the same everywhere.
    for (;;) {
        const Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.lengthSquared() <= 1.0f) {
            return p;
        }
    }
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        const Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.lengthSquared() <= 1.0f) {
            return p;
        }
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        const Vec3 p = insideUnitSphere();
        const float lengthSquared = p.lengthSquared();
        // Points near the centre have no reliable direction once normalised.
        if (lengthSquared > 1e-6f) {
            return p / std::sqrt(lengthSquared);
        }
    }
}

} // namespace kr
