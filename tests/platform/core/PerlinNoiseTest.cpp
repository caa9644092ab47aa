/*
 * Checks the noise function by sampling it over grids and comparing the extremes, mean and slopes
 * with fixed limits. The sampled function is expected to keep no state, so the tests need no setup
 * and can run in any order. One test also seeds the global random generator, to prove that
 * sampling leaves it alone.
 */
#include "platform/core/PerlinNoise.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kr {
namespace {

TEST(PerlinNoiseTest, StaysAroundTheUnitIntervalAndUsesMostOfIt) {
    // The extremes start at the opposite ends of the interval, so the first samples pull them into
    // place.
    float lowest = 1.0f;
    float highest = 0.0f;
    double sum = 0.0;
    int samples = 0;
    // The steps do not divide a cell evenly, so samples land at many different positions inside
    // the cells instead of repeating a few.
    for (float x = -60.0f; x < 60.0f; x += 0.173f) {
        for (float y = -60.0f; y < 60.0f; y += 0.191f) {
            const float n = PerlinNoise::sample(x, y);
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
            sum += n;
            ++samples;
        }
    }
    EXPECT_GE(lowest, -0.02f);
    EXPECT_LE(highest, 1.02f);
    // A remap that forgets the scale leaves the noise in a narrow band around 0.5.
    EXPECT_LT(lowest, 0.12f);
    EXPECT_GT(highest, 0.88f);
    EXPECT_NEAR(sum / samples, 0.5, 0.02);
}

TEST(PerlinNoiseTest, IsAPureFunctionOfItsInput) {
    Random::global().seed(3);
    // The state is saved after seeding and compared after the samples, so a single hidden draw
    // would show up.
    const auto stateBefore = Random::global().state();
    const float first = PerlinNoise::sample(12.34f, -5.67f);
    EXPECT_EQ(PerlinNoise::sample(12.34f, -5.67f), first);
    EXPECT_NE(PerlinNoise::sample(12.35f, -5.67f), first);
    // Sampling noise must not shift the game's random sequence.
    EXPECT_EQ(Random::global().state(), stateBefore);
}

TEST(PerlinNoiseTest, IsSmoothIncludingAcrossCellBorders) {
    const float step = 1e-3f;
    float steepest = 0.0f;
    for (float x = -8.0f; x < 8.0f; x += 0.0371f) {
        for (float y = -8.0f; y < 8.0f; y += 0.0433f) {
            const float n = PerlinNoise::sample(x, y);
            // Forward differences along x and y; the largest one divided by the step approximates
            // the steepest slope along either axis.
            steepest = std::max(steepest, std::fabs(PerlinNoise::sample(x + step, y) - n));
            steepest = std::max(steepest, std::fabs(PerlinNoise::sample(x, y + step) - n));
        }
    }
    EXPECT_LT(steepest / step, 3.0f);
    // The grid above can step over a jump at a border, so each border is straddled directly. The
    // two points are 2e-4 apart; at the slope limit of 3 that allows a change of 6e-4, which fits
    // the 1e-3 tolerance.
    for (int k = -5; k <= 5; ++k) {
        const float border = static_cast<float>(k);
        EXPECT_NEAR(PerlinNoise::sample(border - 1e-4f, 0.3f), PerlinNoise::sample(border + 1e-4f, 0.3f),
                    1e-3f);
        EXPECT_NEAR(PerlinNoise::sample(0.7f, border - 1e-4f), PerlinNoise::sample(0.7f, border + 1e-4f),
                    1e-3f);
    }
}

TEST(PerlinNoiseTest, IsHalfOnLatticePointsButMovesAlongLatticeLines) {
    // In gradient noise the offset to the nearest corner is zero on a lattice point, so the raw
    // value is 0 and the remap gives 0.5.
    for (int x = -3; x <= 3; ++x) {
        for (int y = -3; y <= 3; ++y) {
            EXPECT_FLOAT_EQ(PerlinNoise::sample(static_cast<float>(x), static_cast<float>(y)), 0.5f);
        }
    }
    // The opponents sample along y = 0: every cell of that line must have some wobble.
    for (int cell = -20; cell < 20; ++cell) {
        float alongX = 0.0f;
        float alongY = 0.0f;
        // Starts inside the cell because t = 0 is a lattice point, where the deviation is zero.
        // The largest deviation counts, as the curve may cross 0.5 within a cell.
        for (float t = 0.1f; t < 1.0f; t += 0.1f) {
            alongX =
                std::max(alongX, std::fabs(PerlinNoise::sample(static_cast<float>(cell) + t, 0.0f) - 0.5f));
            alongY =
                std::max(alongY, std::fabs(PerlinNoise::sample(0.0f, static_cast<float>(cell) + t) - 0.5f));
        }
        EXPECT_GT(alongX, 0.03f) << "cell " << cell;
        EXPECT_GT(alongY, 0.03f) << "cell " << cell;
    }
}

TEST(PerlinNoiseTest, ExtremeInputGivesAFiniteValue) {
    const float inf = std::numeric_limits<float>::infinity();
    // 3e9 is beyond a 32-bit int and 1e30 beyond a 64-bit one; converting such floats, infinities
    // or NaN straight to an integer is undefined in C++.
    for (const float v : {inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f, 3e9f}) {
        const float n = PerlinNoise::sample(v, 0.5f);
        EXPECT_TRUE(std::isfinite(n)) << v;
        EXPECT_GE(n, -0.02f);
        EXPECT_LE(n, 1.02f);
    }
}

} // namespace
} // namespace kr
