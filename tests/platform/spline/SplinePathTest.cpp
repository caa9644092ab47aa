/*
 * Checks what a path answers about itself: the frame, size and position at a percent, its length
 * in world space, and its handling of bad, missing or coincident points. Most tests build a path
 * through the fixture's makePath, then compare its samples with values worked out by hand or with
 * neighbouring samples. The placement tests also move nodes or replace points between questions,
 * because an answer kept from before the change would be wrong. The last test checks the debug
 * lines against the same path they are drawn from.
 */
#include "LogCapture.h"
#include "SplineTestPaths.h"

#include "platform/scene/SceneObject.h"
#include "platform/spline/SplineDebugDraw.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kr;
using namespace kr::test;

namespace {

// Compares axis by axis, so the tolerance holds for each component and not for the distance. A
// mismatch is reported without ending the test, and the text names the check that failed.
void expectNear(const Vec3& a, const Vec3& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

using SampleFrame = SplineScene;

TEST_F(SampleFrame, IsOrthonormalAndLooksAlongThePath) {
    for (const auto& points : {wavyPath(), hillyPath(), hairpinPath()}) {
        const SplinePath& path = makePath(points);
        for (int i = 0; i <= 500; ++i) {
            const double p = i / 500.0;
            const PathSample s = path.evaluate(p);
            ASSERT_NEAR(s.forward.length(), 1.0f, 1e-5f);
            ASSERT_NEAR(s.up.length(), 1.0f, 1e-5f);
            ASSERT_NEAR(Vec3::dot(s.forward, s.up), 0.0f, 1e-5f);
            expectNear(s.right, Vec3::cross(s.up, s.forward), 1e-5f, "right = up x forward");
            expectNear(s.rotation * Vec3::forward(), s.forward, 1e-4f, "rotation looks along forward");
            expectNear(s.rotation * Vec3::up(), s.up, 1e-4f, "rotation keeps up");
            // Forward is the way percent grows.
            const Vec3 ahead = path.evaluatePosition(std::min(p + 1e-4, 1.0)) -
                               path.evaluatePosition(std::max(p - 1e-4, 0.0));
            // At either end one of the two percents is held, so the difference is one-sided there
            // but still points forward. The bound allows an angle of about 2.5 degrees.
            ASSERT_GT(Vec3::dot(ahead.normalized(), s.forward), 0.999f) << p;
        }
    }
}

TEST_F(SampleFrame, RightPointsToTheRightOfTravel) {
    // Along +Z in our left-handed world the right hand is +X.
    const PathSample straight = makePath(straightPath(20.0f, 3)).evaluate(0.5);
    expectNear(straight.right, Vec3::right(), 1e-6f, "straight");

    // Turning right (clockwise seen from above): right points into the bend.
    std::vector<SplinePoint> bend;
    const Vec3 centre{10.0f, 0.0f, 0.0f};
    // Half a circle of radius 10: k = 0 gives the origin, k = 4 gives {10, 0, 10} and k = 8 gives
    // {20, 0, 0}, so travel sets off along +Z and bends towards +X.
    for (int k = 0; k <= 8; ++k) {
        const float a = 3.14159265f * static_cast<float>(k) / 8.0f;
        bend.push_back({centre + Vec3{-10.0f * std::cos(a), 0.0f, 10.0f * std::sin(a)}});
    }
    const SplinePath& path = makePath(bend);
    for (const double p : {0.1, 0.5, 0.9}) {
        const PathSample s = path.evaluate(p);
        EXPECT_GT(Vec3::dot(s.right, (centre - s.position).normalized()), 0.99f) << p;
    }
}

TEST_F(SampleFrame, UpAndSizeFollowTheAuthoredPoints) {
    // A unit vector tilted 30 degrees from up towards +X. It is perpendicular to a path along Z,
    // so the path can return it unchanged.
    const Vec3 banked = Vec3{0.5f, std::sqrt(3.0f) * 0.5f, 0.0f};
    std::vector<SplinePoint> points = straightPath(30.0f, 4);
    for (size_t i = 0; i < points.size(); ++i) {
        points[i].normal = banked * 3.0f; // normals need not be unit length
        points[i].size = 2.0f + 4.0f * static_cast<float>(i) / 3.0f;
    }
    points[3].normal = {0.0f, 1.0f, 1.0f}; // not perpendicular to the path: up is made so
    const SplinePath& path = makePath(points);
    // Percent 0.2 lies between the first two points, which share this normal, so the odd normal on
    // the last point plays no part.
    expectNear(path.evaluate(0.2).up, banked, 1e-5f, "banked");
    // Taking the part along +Z out of {0, 1, 1} leaves {0, 1, 0}, which is plain up.
    expectNear(path.evaluate(1.0).up, Vec3::up(), 1e-5f, "orthogonalised");
    EXPECT_FLOAT_EQ(path.evaluate(0.0).size, 2.0f);
    EXPECT_FLOAT_EQ(path.evaluate(1.0).size, 6.0f);
    float previous = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        const float size = path.evaluate(i / 100.0).size;
        EXPECT_GE(size, previous) << "sizes rising point to point rise in between";
        previous = size;
    }
}

using PathPlacement = SplineScene;

TEST_F(PathPlacement, AnswersInWorldSpaceAndFollowsMovedAncestors) {
    SceneObject& level = engine.scene().createObject("level");
    SceneObject& track = engine.scene().createObject("track", &level.node());
    SplinePath& path = track.addComponent<SplinePath>();
    ASSERT_TRUE(path.setPoints(straightPath(10.0f, 3)));
    track.node().setLocalPosition({5.0f, 0.0f, 0.0f});

    expectNear(path.pointPosition(2), {5.0f, 0.0f, 10.0f}, 1e-5f, "point in world space");
    expectNear(path.evaluatePosition(0.5), {5.0f, 0.0f, 5.0f}, 1e-5f, "before the move");

    // Moving the parent only: the path's own node version does not change.
    level.node().setRotation(Quat::euler(0.0f, 90.0f, 0.0f));
    level.node().setLocalScale({2.0f, 2.0f, 2.0f});
    // The midpoint {5, 0, 5} doubles to {10, 0, 10}; the quarter turn then takes +Z to +X and +X
    // to -Z, which gives {10, 0, -10}.
    expectNear(path.evaluatePosition(0.5), {10.0f, 0.0f, -10.0f}, 1e-4f, "after the parent turned and grew");
    expectNear(path.evaluate(0.5).forward, Vec3::right(), 1e-5f, "forward turned with it");
    EXPECT_NEAR(path.length(), 20.0f, 1e-4f);
    expectNear(path.pointPosition(0), {0.0f, 0.0f, -10.0f}, 1e-4f, "point follows");

    // New points take effect at once.
    ASSERT_TRUE(path.setPoints(straightPath(4.0f, 2)));
    // Four local units at the parent's scale of 2 make 8 in the world.
    EXPECT_NEAR(path.length(), 8.0f, 1e-4f);
}

TEST_F(PathPlacement, RefusesBadPointsAndKeepsTheOldOnes) {
    SplinePath& path = makePath(straightPath(10.0f, 3));
    struct Case {
        const char* name;
        SplinePoint bad;
        const char* reason;
    };
    const Case cases[] = {
        {"nan position", {{0.0f, std::nanf(""), 1.0f}}, "point 1: position"},
        {"infinite normal", {{0.0f, 0.0f, 1.0f}, 1.0f, {INFINITY, 0.0f, 0.0f}}, "point 1: normal"},
        {"negative size", {{0.0f, 0.0f, 1.0f}, -1.0f}, "point 1: size is negative"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one error below covers this case alone.
        LogCapture log;
        // The bad point goes in the middle, which is why each expected reason names point 1.
        EXPECT_FALSE(path.setPoints({{{0, 0, 0}}, c.bad, {{0, 0, 3}}})) << c.name;
        ASSERT_EQ(log.errors.size(), 1u) << c.name;
        EXPECT_NE(log.errors[0].find(c.reason), std::string::npos) << log.errors[0];
        EXPECT_EQ(path.pointCount(), 3) << c.name;
        // The refused set has three points as well, so the count alone proves little. It is the
        // length, still 10, that shows the old points are in use.
        EXPECT_NEAR(path.length(), 10.0f, 1e-4f) << c.name;
    }
}

TEST_F(PathPlacement, PointIndexOutOfRangeIsLoggedAndClamped) {
    const SplinePath& path = makePath(straightPath(10.0f, 3));
    LogCapture log;
    // Index 7 is answered by the last point, index 2, and -1 by the first; each call logs one
    // error.
    expectNear(path.pointPosition(7), {0.0f, 0.0f, 10.0f}, 1e-6f, "past the end");
    expectNear(path.pointPosition(-1), {0.0f, 0.0f, 0.0f}, 1e-6f, "before the start");
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(PathPlacement, DegeneratePathsAnswerWithoutNonsense) {
    struct Case {
        const char* name;
        std::vector<SplinePoint> points;
    };
    const Case cases[] = {
        {"no points", {}},
        {"one point", {{{0, 0, 0}}}},
        {"all in one place", {{{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        // makePath expects setPoints to succeed, so even an empty list is a valid path and not a
        // refused one.
        SplinePath& path = makePath(c.points, c.name);
        path.node().setPosition({1.0f, 2.0f, 3.0f}); // the points sit on the node
        EXPECT_EQ(path.length(), 0.0f) << c.name;
        expectNear(path.evaluatePosition(0.5), {1.0f, 2.0f, 3.0f}, 1e-6f, c.name);
        // With no direction to take from the points, the sample must still carry a unit forward
        // with up perpendicular to it.
        const PathSample s = path.project({7.0f, 7.0f, 7.0f});
        expectNear(s.position, {1.0f, 2.0f, 3.0f}, 1e-6f, c.name);
        EXPECT_NEAR(s.forward.length(), 1.0f, 1e-6f) << c.name;
        EXPECT_NEAR(Vec3::dot(s.forward, s.up), 0.0f, 1e-6f) << c.name;
        // A share of a zero length cannot be worked out by division, so the answer has to be the
        // end of the path.
        EXPECT_EQ(path.travel(0.0, 5.0f), 1.0) << c.name;
    }
}

TEST_F(PathPlacement, ClosedPathJoinsSmoothly) {
    std::vector<SplinePoint> square;
    for (const Vec3 p : {Vec3{0, 0, 0}, Vec3{0, 0, 20}, Vec3{20, 0, 20}, Vec3{20, 0, 0}}) {
        square.push_back({p});
    }
    SplinePath& path = makePath(square);
    const float openLength = path.length();
    path.setClosed(true);
    // The side from the last point back to the first spans 20 units. Asking for 15 leaves room for
    // the other sides to change shape once the path is closed.
    EXPECT_GT(path.length(), openLength + 15.0f) << "the closing side counts";
    expectNear(path.evaluatePosition(1.0), path.evaluatePosition(0.0), 1e-4f, "ends meet");
    expectNear(path.evaluate(1.0).forward, path.evaluate(0.0).forward, 1e-4f, "no kink at the seam");
    // The nearest place may fall on either side of the seam, where percent is near 0 or near 1, so
    // the position is compared instead.
    EXPECT_NEAR(path.project({-1.0f, 0.0f, -0.5f}).position.x, path.evaluatePosition(0.0).x, 2.0f);
}

TEST(SplineDebugDraw, PolylineRunsAlongThePathInShortSteps) {
    Engine engine;
    SplinePath& path = engine.scene().createObject("path").addComponent<SplinePath>();
    ASSERT_TRUE(path.setPoints(hairpinPath()));
    const std::vector<Vec3> line = SplineDebugDraw::polyline(path, 0.5f);
    ASSERT_GE(line.size(), static_cast<size_t>(path.length() / 0.5f));
    expectNear(line.front(), path.evaluatePosition(0.0), 1e-6f, "start");
    expectNear(line.back(), path.evaluatePosition(1.0), 1e-6f, "end");
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        ASSERT_LE(Vec3::distance(line[i], line[i + 1]), 0.5f + 1e-4f);
        // Projecting a vertex must give the vertex back, which shows that it lies on the curve and
        // not just near the right length.
        ASSERT_LT(Vec3::distance(path.project(line[i]).position, line[i]), 1e-3f);
    }
    const std::vector<Vec3> lines = SplineDebugDraw::lineList(path, 0.5f);
    // Every segment of the polyline becomes a separate pair of ends, so n vertices give 2(n - 1)
    // entries. Each control point adds two more, which is 30 for the hairpin's 15 points.
    EXPECT_EQ(lines.size(), 2 * (line.size() - 1) + 2 * static_cast<size_t>(path.pointCount()));
}

} // namespace
