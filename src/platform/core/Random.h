#pragma once

#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <array>
#include <cstdint>

namespace kr {

// A seedable generator (xoshiro256** seeded through splitmix64). Every mapping from raw bits to
// numbers is our own integer and float arithmetic, so a seed gives the same race on every compiler
// and standard library; the standard distributions differ between implementations.
//
// The game takes every draw from Random::global(). It starts from a fixed seed, so a run without an
// explicit seed is reproducible too; the app seeds it from the command line (or a clock when it
// wants variety).
class Random {
public:
    static constexpr uint64_t kDefaultSeed = 0x6b61727472616365ull;

    explicit Random(uint64_t seedValue = kDefaultSeed) { seed(seedValue); }

    // The one process-wide generator.
    static Random& global();

    void seed(uint64_t seedValue);

    uint64_t nextU64();
    uint32_t nextU32() { return static_cast<uint32_t>(nextU64() >> 32); }

    // Uniform in [a, b): b is never returned. a >= b returns a.
    int range(int a, int b);
    // Uniform in [a, b] with both ends reachable; a > b is allowed and gives [b, a].
    float range(float a, float b);
    // Uniform in [0, 1], both ends included.
    float value();

    // Uniform over the disc's area (not its radius).
    Vec2 insideUnitCircle();
    Vec3 insideUnitSphere();
    Vec3 onUnitSphere();

    // For determinism checks: two generators with equal states draw the same numbers.
    std::array<uint64_t, 4> state() const { return state_; }

    // The mappings behind value() and range(float, float), public because their ends come up only
    // once in millions of draws and must still be right.
    static float unitFromBits(uint64_t bits);
    static float rangeFromUnit(float a, float b, float unit);

private:
    std::array<uint64_t, 4> state_{};
};

} // namespace kr
