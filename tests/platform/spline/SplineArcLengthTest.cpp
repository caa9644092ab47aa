/*
 * Checks that percent means a share of the path's length, whatever the spacing of its points. The
 * tests turn distance into percent with travel, percent into distance with length, and compare the
 * two; sampled positions then confirm that the curve itself keeps to the same measure.
 */
#include "SplineTestPaths.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::test;

namespace {

using ArcLength = SplineScene;

TEST_F(ArcLength, TravellingTheWholeLengthReachesTheEnd) {
    for (const auto& points : {wavyPath(), hillyPath(), hairpinPath(), straightPath(37.0f, 2)}) {
        const SplinePath& path = makePath(points);
        // The length comes back as a float; that float must still count as the whole path.
        EXPECT_EQ(path.travel(0.0, path.length()), 1.0);
        EXPECT_EQ(path.travel(1.0, path.length(), SplinePath::Direction::Backward), 0.0);
    }
}

TEST_F(ArcLength, TravelAndLengthAgreeOnPartialDistances) {
    const SplinePath& path = makePath(wavyPath());
    for (const double p : {0.001, 0.1, 0.25, 0.5, 0.77, 0.999}) {
        EXPECT_NEAR(path.travel(0.0, path.length(0.0, p)), p, 1e-6) << p;
        // Travelling forward from 0.3 can only reach percents beyond it, so the smaller ones are
        // left out here.
        if (p > 0.3) {
            EXPECT_NEAR(path.travel(0.3, path.length(0.3, p)), p, 1e-6) << p;
        }
        EXPECT_NEAR(path.travel(1.0, path.length(p, 1.0), SplinePath::Direction::Backward), p, 1e-6) << p;
    }
    // The two percents may come in either order, and the distance is never negative.
    EXPECT_FLOAT_EQ(path.length(0.2, 0.7), path.length(0.7, 0.2));
    EXPECT_FLOAT_EQ(path.length(0.2, 0.7), path.length() * 0.5f);
}

TEST_F(ArcLength, TravelStopsAtTheEnds) {
    const SplinePath& path = makePath(straightPath(100.0f, 5));
    struct Case {
        double start;
        float distance;
        SplinePath::Direction direction;
        double expected;
    };
    // On 100 units a distance of 20 is 0.2 of percent, so -20 forward from 0.5 gives 0.3. The
    // start of 1.7 is first held to 1.0, and 10 units back from there is 0.9.
    const Case cases[] = {
        {0.5, 60.0f, SplinePath::Direction::Forward, 1.0},
        {0.5, 60.0f, SplinePath::Direction::Backward, 0.0},
        {0.5, -20.0f, SplinePath::Direction::Forward, 0.3},
        {0.5, 0.0f, SplinePath::Direction::Forward, 0.5},
        {1.7, 10.0f, SplinePath::Direction::Backward, 0.9}, // a start past the end is the end
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(path.travel(c.start, c.distance, c.direction), c.expected, 1e-9)
            << c.start << " " << c.distance;
    }
}

TEST_F(ArcLength, PercentIsDistanceAlongThePath) {
    // Uneven spacing and tight bends: equal percent steps must still be equal steps of distance.
    const SplinePath& path = makePath(wavyPath());
    const int steps = 4000;
    const double expectedStep = path.length() / steps;
    double chordSum = 0.0;
    Vec3 previous = path.evaluatePosition(0.0);
    for (int i = 1; i <= steps; ++i) {
        const Vec3 next = path.evaluatePosition(static_cast<double>(i) / steps);
        const double chord = Vec3::distance(previous, next);
        // A chord is a little shorter than the bend it spans, so a step may be off by 0.2% of its
        // size.
        ASSERT_NEAR(chord, expectedStep, expectedStep * 2e-3) << "step " << i;
        chordSum += chord;
        previous = next;
    }
    EXPECT_NEAR(chordSum, path.length(), path.length() * 1e-4);
}

TEST_F(ArcLength, CollinearPointsMakeAStraightPathOfTheirSpan) {
    // Unevenly spaced points on a line: no overshoot at the ends, no doubling back in between.
    const SplinePath& path = makePath({{{0, 0, 0}}, {{0, 0, 5}}, {{0, 0, 30}}, {{0, 0, 32}}, {{0, 0, 50}}});
    // The span is 50, so 0.25 is z = 12.5, between two points, and 0.64 is z = 32, exactly on the
    // fourth.
    EXPECT_NEAR(path.length(), 50.0f, 1e-3f);
    EXPECT_NEAR(path.evaluatePosition(0.25).z, 12.5f, 1e-3f);
    EXPECT_NEAR(path.evaluatePosition(0.64).z, 32.0f, 1e-3f);
}

} // namespace
