#include "BruteForceNearest.h"
#include "SplineTestPaths.h"

#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <string>

using namespace kr;
using namespace kr::test;

namespace {

struct ProjectionCase {
    const char* name;
    std::function<std::vector<SplinePoint>()> points;
    // Query points are drawn from a box around a random point of the path, this far in each axis.
    Vec3 spread;
    // Extra queries on the plane halfway between the legs of a hairpin (gap/2 off the first leg).
    bool midway = false;
};

void PrintTo(const ProjectionCase& c, std::ostream* os) {
    *os << c.name;
}

class ProjectionAgreesWithBruteForce : public SplineScene,
                                       public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(ProjectionAgreesWithBruteForce, ForThousandsOfRandomPoints) {
    const ProjectionCase& c = GetParam();
    SplinePath& path = makePath(c.points());
    // A moved, turned and scaled node: the answers are in world space.
    path.node().setPosition({40.0f, -3.0f, 12.0f});
    path.node().setRotation(Quat::euler(5.0f, 30.0f, -8.0f));
    path.node().setLocalScale({1.25f, 1.25f, 1.25f});

    const BruteForceNearest brute(path, 0.05);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> percent(0.0, 1.0);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);

    int checked = 0;
    int placed = 0;
    for (int i = 0; i < 2500; ++i) {
        const PathSample around = path.evaluate(percent(rng));
        // Every other query stays close to the path, where karts are; the rest roam the whole box.
        const Vec3 spread = i % 2 == 0 ? Vec3{1.5f, 1.5f, 1.5f} : c.spread;
        Vec3 q = around.position + Vec3{spread.x * unit(rng), spread.y * unit(rng), spread.z * unit(rng)};
        if (c.midway && i % 4 == 1) {
            // Almost exactly as far from both legs: a local guess would often take the wrong one.
            q = path.node().transformPoint(
                {1.5f + 0.002f * unit(rng), 0.3f * unit(rng), 95.0f * (0.5f + 0.5f * unit(rng))});
        }
        const PathSample got = path.project(q);
        const BruteForceNearest::Answer want = brute.nearest(q);
        const double gotDistance = Vec3::distance(got.position, q);
        ASSERT_NEAR(gotDistance, want.distance, 1e-3)
            << c.name << " query " << i << " at (" << q.x << ", " << q.y << ", " << q.z << "), brute percent "
            << want.percent << ", got " << got.percent;
        // The percent must name the point returned, or progress and ranking drift from the kart.
        ASSERT_LT(Vec3::distance(path.evaluatePosition(got.percent), got.position), 1e-3)
            << c.name << " query " << i;
        if (want.runnerUp - want.distance > 0.05 && want.distance < 4.0) {
            // A well-defined nearest point: same place, not just an equally near one.
            ASSERT_NEAR(got.percent * path.length(), want.percent * path.length(), 0.05)
                << c.name << " query " << i;
            ++placed;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 2500);
    EXPECT_GT(placed, 500) << "the place check should cover a good share of the queries";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ProjectionAgreesWithBruteForce,
    ::testing::Values(ProjectionCase{"wavy", wavyPath, {25.0f, 15.0f, 25.0f}},
                      ProjectionCase{"hilly", hillyPath, {10.0f, 20.0f, 10.0f}},
                      ProjectionCase{"hairpin", [] { return hairpinPath(3.0f); }, {4.0f, 2.0f, 6.0f}, true}),
    [](const ::testing::TestParamInfo<ProjectionCase>& caseInfo) {
        return std::string(caseInfo.param.name);
    });

using Projection = SplineScene;

TEST_F(Projection, RoundTripsEvaluatedPoints) {
    for (const auto& points : {wavyPath(), hillyPath(), hairpinPath(3.0f)}) {
        SplinePath& path = makePath(points);
        for (int i = 0; i <= 1000; ++i) {
            const double p = i / 1000.0;
            const PathSample s = path.project(path.evaluate(p).position);
            ASSERT_NEAR(s.percent * path.length(), p * path.length(), 1e-3) << "percent " << p;
        }
        path.object().destroy();
    }
}

TEST_F(Projection, StaysInsideTheGivenPercentRange) {
    SplinePath& path = makePath(hairpinPath(3.0f));
    // Beside the first leg, but only the way back may answer.
    const Vec3 besideFirstLeg{-0.5f, 0.0f, 40.0f};
    const double backStart = path.project({3.0f, 0.0f, 100.0f}).percent;
    const PathSample s = path.project(besideFirstLeg, backStart, 1.0);
    EXPECT_GE(s.percent, backStart);
    EXPECT_NEAR(s.position.x, 3.0f, 1e-3f);
    EXPECT_NEAR(s.position.z, 40.0f, 1e-3f);
    // A range given backwards is the same range.
    EXPECT_NEAR(path.project(besideFirstLeg, 1.0, backStart).percent, s.percent, 1e-9);
    // A point past the range's end is answered by the end.
    const PathSample clipped = path.project({0.0f, 0.0f, 90.0f}, 0.0, 0.25);
    EXPECT_NEAR(clipped.percent, 0.25, 1e-9);
}

TEST_F(Projection, AnswersBeyondTheEndsWithTheEnds) {
    SplinePath& path = makePath(straightPath(50.0f, 6));
    EXPECT_EQ(path.project({0.0f, 2.0f, -30.0f}).percent, 0.0);
    EXPECT_EQ(path.project({1.0f, 0.0f, 80.0f}).percent, 1.0);
    EXPECT_NEAR(path.project({3.0f, 1.0f, 20.0f}).percent, 0.4, 1e-6);
}

TEST_F(Projection, NonFinitePointsGetTheRangeStartInsteadOfGarbage) {
    SplinePath& path = makePath(wavyPath());
    const float nan = std::nanf("");
    for (const Vec3 q : {Vec3{nan, 0.0f, 0.0f}, Vec3{0.0f, INFINITY, 0.0f}}) {
        const PathSample s = path.project(q, 0.3, 1.0);
        EXPECT_EQ(s.percent, 0.3);
        EXPECT_TRUE(std::isfinite(s.position.x) && std::isfinite(s.position.y) &&
                    std::isfinite(s.position.z));
    }
}

void expectSameBits(const PathSample& got, const PathSample& want, const std::string& what) {
    const auto same = [](const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; };
    EXPECT_TRUE(same(got.position, want.position) && same(got.forward, want.forward) &&
                same(got.up, want.up) && same(got.right, want.right) && got.size == want.size &&
                std::memcmp(&got.percent, &want.percent, sizeof(double)) == 0)
        << what << ": got percent " << got.percent << ", a fresh curve says " << want.percent;
}

// The curve keeps its last answer for a repeated question (every kart asks twice a step). Each
// question must still get exactly what a curve that never answered before gives, down to the bit.
TEST(ProjectionMemory, EveryQuestionGetsWhatAFreshCurveAnswers) {
    struct Ask {
        const char* what;
        Vec3 point;
        double from;
        double to;
    };
    const Vec3 q{300.0f, 2.0f, 10.0f};
    const Ask asks[] = {
        {"first", q, 0.0, 1.0},
        {"again", q, 0.0, 1.0},
        {"same point, later start", q, 0.6, 1.0},
        {"same point, earlier end", q, 0.0, 0.1},
        {"same point, range backwards", q, 1.0, 0.6},
        {"a point a float step away", {std::nextafter(q.x, 1e9f), q.y, q.z}, 0.0, 1.0},
        {"back to the first", q, 0.0, 1.0},
    };
    SplineCurve curve;
    curve.build(wavyPath(), false);
    for (const Ask& ask : asks) {
        SplineCurve fresh;
        fresh.build(wavyPath(), false);
        expectSameBits(curve.project(ask.point, ask.from, ask.to), fresh.project(ask.point, ask.from, ask.to),
                       ask.what);
    }
    // Built again through other points, the curve forgets what it said about the old ones.
    curve.build(hillyPath(), false);
    SplineCurve hilly;
    hilly.build(hillyPath(), false);
    expectSameBits(curve.project(q), hilly.project(q), "after a rebuild");
}

// A kart's projection starts from the piece its last step was found on. Wherever that hint points
// (the other leg of a hairpin, outside the range asked about, a piece of another curve), the answer
// is the one a search from nothing gives.
TEST(ProjectionMemory, AHintedSearchFindsWhatASearchFromNothingFinds) {
    SplineCurve hinted;
    hinted.build(hairpinPath(3.0f), false);
    SplineCurve plain;
    plain.build(hairpinPath(3.0f), false);
    struct Range {
        double from;
        double to;
    };
    // One hint through all the ranges: each range starts from where the last one left it.
    SplineCurve::Hint hint;
    for (const Range range : {Range{0.0, 1.0}, Range{0.55, 1.0}, Range{0.0, 0.3}}) {
        // Up beside the first leg, across the gap to the second at the bend, back down beside it.
        for (int i = 0; i <= 240; ++i) {
            const float z = i <= 120 ? 100.0f * i / 120.0f : 100.0f * (240 - i) / 120.0f;
            const Vec3 q{i <= 120 ? -0.4f : 3.4f, 0.2f, z};
            const std::string what = "step " + std::to_string(i) + " of range " + std::to_string(range.from);
            expectSameBits(hinted.project(q, range.from, range.to, hint),
                           plain.project(q, range.from, range.to), what);
        }
    }
    for (const int stale : {-7, 0, hinted.pieceCount() - 1, 100000}) {
        SplineCurve fresh; // one that has answered nothing yet, so the hint is all it goes by
        fresh.build(hairpinPath(3.0f), false);
        SplineCurve::Hint staleHint{stale};
        // Beside the end of the way back, outside the range: the far end's piece is nearer than any
        // piece inside it.
        const Vec3 q{3.4f, 0.0f, 1.0f};
        expectSameBits(fresh.project(q, 0.0, 0.3, staleHint), plain.project(q, 0.0, 0.3),
                       "hint " + std::to_string(stale));
    }
}

} // namespace
