/*
 * Checks the random generator in two ways: exact results for chosen seeds and bit patterns, and
 * statistics over many draws. The local generators have fixed seeds, so the statistical tests
 * repeat the same draws on each run and do not fail now and then. Tolerances are wide compared
 * with the expected sampling error. The global generator is shared state, so its test seeds it
 * before drawing.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

namespace kr {
namespace {

TEST(RandomTest, IntRangeExcludesUpperBoundAndReachesEveryOtherValue) {
    struct Case {
        int a;
        int b;
    };
    for (const Case c : {Case{0, 3}, Case{-3, -1}, Case{5, 6}, Case{-2, 2}}) {
        Random random(7);
        std::set<int> seen;
        // With at most four possible values, 2000 draws make it practically impossible to miss one
        // by chance, so the set size shows whether each value can be reached.
        for (int i = 0; i < 2000; ++i) {
            const int v = random.range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a)) << c.a << ".." << c.b;
    }
}

TEST(RandomTest, EmptyOrReversedIntRangeReturnsLowerBound) {
    Random random(1);
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(7, 3), 7);
    // Here b - a does not fit an int, so the order of the bounds has to be settled without that
    // subtraction.
    EXPECT_EQ(random.range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomTest, WidestIntRangesStayInBoundsAndUnbiased) {
    Random random(3);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The span is 2^32 - 1, too wide for a signed int. Both signs must turn up, which a span
        // that wrapped to a small or negative number would not give.
        const int v = random.range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);

    // A span of 3 * 2^30: reducing 32 random bits modulo the span would put half the draws into the
    // lowest third instead of a third.
    const int low = -(3 << 29);
    const int high = 3 << 29;
    // low is -1610612736 and a third of the span is 2^30, so the first third ends at -536870912.
    // Of the four 2^30 blocks in 32 random bits, a plain modulo maps two onto this third.
    const int firstThirdEnd = low + (1 << 30);
    int inFirstThird = 0;
    const int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        inFirstThird += random.range(low, high) < firstThirdEnd ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<double>(inFirstThird) / draws, 1.0 / 3.0, 0.01);
}

TEST(RandomTest, FloatRangeReachesBothEndsExactly) {
    // The end points are tested with chosen bit patterns because random draws would hardly ever
    // hit them. With the top bit cleared the result must stay below 1.
    EXPECT_EQ(Random::unitFromBits(0), 0.0f);
    EXPECT_EQ(Random::unitFromBits(~uint64_t{0}), 1.0f);
    EXPECT_LT(Random::unitFromBits(~uint64_t{0} >> 1), 1.0f);

    struct Case {
        float a;
        float b;
    };
    // Bounds whose difference rounds: a + (b - a) * 1 misses b for some of these.
    for (const Case c : {Case{0.1f, 0.7f}, Case{-2.3f, 1e-3f}, Case{1e7f, 1e7f + 3.0f}, Case{5.0f, 1.0f}}) {
        EXPECT_EQ(Random::rangeFromUnit(c.a, c.b, 0.0f), c.a);
        EXPECT_EQ(Random::rangeFromUnit(c.a, c.b, 1.0f), c.b);
        Random random(11);
        for (int i = 0; i < 1000; ++i) {
            const float v = random.range(c.a, c.b);
            // fmin and fmax are needed because the last case has its bounds reversed, 5 down to 1.
            ASSERT_GE(v, std::fmin(c.a, c.b));
            ASSERT_LE(v, std::fmax(c.a, c.b));
        }
    }
}

TEST(RandomTest, SeedDeterminesTheSequence) {
    Random a(42);
    Random b(42);
    Random other(43);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        // One value is drawn from a per pass and compared with both others, which keeps the three
        // sequences in step.
        const uint64_t value = a.nextU64();
        ASSERT_EQ(value, b.nextU64());
        differences += value != other.nextU64() ? 1 : 0;
    }
    EXPECT_EQ(differences, 100);

    // Pinned so a change of the generator, which would change every recorded race, cannot go unnoticed.
    Random pinned(42);
    EXPECT_EQ(pinned.nextU64(), 0x15780b2e0c2ec716ull);
    EXPECT_EQ(pinned.nextU64(), 0x6104d9866d113a7eull);
    EXPECT_EQ(pinned.nextU64(), 0xae17533239e499a1ull);

    // Seeding again must restart the sequence from its first value, whatever was drawn before.
    pinned.seed(42);
    EXPECT_EQ(pinned.nextU64(), 0x15780b2e0c2ec716ull);
}

TEST(RandomTest, GlobalGeneratorIsOneSeedableInstance) {
    Random& global = Random::global();
    EXPECT_EQ(&global, &Random::global());
    global.seed(9);
    // Draws advance the shared state, so the replay below has to make the same calls in the same
    // order.
    const float first = global.value();
    const int second = global.range(0, 1000);
    Random::global().seed(9);
    EXPECT_EQ(Random::global().value(), first);
    EXPECT_EQ(Random::global().range(0, 1000), second);
}

TEST(RandomTest, InsideUnitCircleIsUniformOverTheArea) {
    Random random(5);
    const int draws = 100000;
    int withinHalfRadius = 0;
    int withinHalfArea = 0;
    int quadrant[4] = {};
    for (int i = 0; i < draws; ++i) {
        const Vec2 p = random.insideUnitCircle();
        const float r2 = p.lengthSquared();
        ASSERT_LE(r2, 1.0f);
        // Squared lengths avoid a root: r2 < 0.25 means radius below 0.5, which covers a quarter
        // of the area, while r2 < 0.5 covers half of it.
        withinHalfRadius += r2 < 0.25f ? 1 : 0;
        withinHalfArea += r2 < 0.5f ? 1 : 0;
        // A negative x adds 1 and a negative y adds 2, so (-0.3, 0.2) is counted in quadrant 1.
        quadrant[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0)]++;
    }
    // Uniform by radius instead of by area would put half the points inside radius 0.5.
    EXPECT_NEAR(static_cast<double>(withinHalfRadius) / draws, 0.25, 0.01);
    EXPECT_NEAR(static_cast<double>(withinHalfArea) / draws, 0.5, 0.01);
    for (int q : quadrant) {
        EXPECT_NEAR(static_cast<double>(q) / draws, 0.25, 0.01);
    }
}

TEST(RandomTest, SpherePointsAreUniform) {
    Random random(6);
    const int draws = 50000;
    int withinHalfRadius = 0;
    Vec3 surfaceSum;
    for (int i = 0; i < draws; ++i) {
        const Vec3 inside = random.insideUnitSphere();
        ASSERT_LE(inside.lengthSquared(), 1.0f);
        withinHalfRadius += inside.lengthSquared() < 0.25f ? 1 : 0;
        const Vec3 onSurface = random.onUnitSphere();
        ASSERT_NEAR(onSurface.length(), 1.0f, 1e-5f);
        surfaceSum += onSurface;
    }
    // Volume grows with the cube of the radius, so half the radius holds 0.5^3 = 0.125 of the
    // points.
    EXPECT_NEAR(static_cast<double>(withinHalfRadius) / draws, 0.125, 0.01);
    // Evenly spread directions cancel out, so their mean is close to the zero vector; a bias
    // toward a pole would leave it longer.
    EXPECT_LT((surfaceSum / static_cast<float>(draws)).length(), 0.02f);
}

} // namespace
} // namespace kr
