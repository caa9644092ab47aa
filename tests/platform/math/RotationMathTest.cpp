#include "platform/math/Mat4.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kr;

namespace {

void expectVec(const Vec3& actual, const Vec3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The same orientation (q and -q are one rotation).
void expectSameRotation(const Quat& a, const Quat& b) {
    EXPECT_NEAR(std::fabs(Quat::dot(a, b)), 1.0f, 1e-5f);
}

float wrap360(float degrees) {
    return mathf::repeat(degrees, 360.0f);
}

} // namespace

struct EulerCase {
    Vec3 euler; // pitch X, yaw Y, roll Z
    Vec3 input;
    Vec3 expected;
};

class EulerOrderTest : public ::testing::TestWithParam<EulerCase> {};

// Roll about Z first, then pitch about X, then yaw about Y; a yaw turns +Z toward +X and a positive
// pitch tips the nose down.
TEST_P(EulerOrderTest, RotatesRollThenPitchThenYaw) {
    const EulerCase& c = GetParam();
    expectVec(Quat::euler(c.euler).rotate(c.input), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Quat, EulerOrderTest,
                         ::testing::Values(EulerCase{{0, 90, 0}, Vec3::forward(), Vec3::right()},
                                           EulerCase{{90, 0, 0}, Vec3::forward(), Vec3::down()},
                                           EulerCase{{0, 0, 90}, Vec3::up(), Vec3::left()},
                                           // pitch before yaw: up -> forward -> right
                                           EulerCase{{90, 90, 0}, Vec3::up(), Vec3::right()},
                                           // roll before pitch: up -> left, which pitch leaves alone
                                           EulerCase{{90, 0, 90}, Vec3::up(), Vec3::left()},
                                           // roll before yaw: up -> left -> forward
                                           EulerCase{{0, 90, 90}, Vec3::up(), Vec3::forward()}));

TEST(Quat, EulerAnglesReadBackInZeroTo360AndRebuildTheRotation) {
    const Vec3 cases[] = {{10, 20, 30}, {-30, -45, 170}, {80, 359, 5}, {0, 200, 0}, {45, 0, -90}};
    for (const Vec3& e : cases) {
        const Quat q = Quat::euler(e);
        const Vec3 back = q.eulerAngles();
        for (float angle : {back.x, back.y, back.z}) {
            EXPECT_GE(angle, 0.0f);
            EXPECT_LT(angle, 360.0f);
        }
        EXPECT_NEAR(wrap360(back.x - e.x + 1e-3f), 1e-3f, 2e-3f) << e.x << " " << e.y << " " << e.z;
        EXPECT_NEAR(wrap360(back.y - e.y + 1e-3f), 1e-3f, 2e-3f);
        EXPECT_NEAR(wrap360(back.z - e.z + 1e-3f), 1e-3f, 2e-3f);
        expectSameRotation(Quat::euler(back), q);
    }
}

TEST(Quat, LookRotationPointsForwardAndKeepsUpUpright) {
    const Vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, -1, 2}};
    for (const Vec3& d : directions) {
        const Quat q = Quat::lookRotation(d);
        expectVec(q.forward(), d.normalized());
        EXPECT_NEAR(q.right().y, 0.0f, 1e-5f); // no roll: right stays level
        EXPECT_GT(q.up().y, 0.0f);
    }
    expectSameRotation(Quat::lookRotation(Vec3::right()), Quat::euler(0, 90, 0));
    // Looking straight up: any roll will do, but the result is a valid rotation facing up.
    const Quat up = Quat::lookRotation(Vec3::up());
    expectVec(up.forward(), Vec3::up());
    EXPECT_NEAR(Quat::dot(up, up), 1.0f, 1e-5f);
}

TEST(Quat, SlerpFollowsTheShorterArcWithAClampedFactor) {
    const Quat a = Quat::euler(0, 0, 0);
    const Quat b = Quat::euler(0, 90, 0);
    expectSameRotation(Quat::slerp(a, b, 0.5f), Quat::euler(0, 45, 0));
    expectSameRotation(Quat::slerp(a, b, 0.25f), Quat::euler(0, 22.5f, 0));
    expectSameRotation(Quat::slerp(a, Quat{-b.x, -b.y, -b.z, -b.w}, 0.5f), Quat::euler(0, 45, 0));
    expectSameRotation(Quat::slerp(a, b, 2.0f), b);
    // From yaw 350 to yaw 10 the short way passes yaw 0, not yaw 180.
    expectSameRotation(Quat::slerp(Quat::euler(0, 350, 0), Quat::euler(0, 10, 0), 0.5f), Quat::identity());
}

TEST(Mathf, LerpAngleTakesTheShorterWayRound) {
    struct Case {
        float a, b, t, expected;
    };
    const Case cases[] = {{350, 10, 0.5f, 0},
                          {10, 350, 0.5f, 0},
                          {0, 270, 0.5f, -45},
                          {0, 90, 2.0f, 90},
                          {-170, 170, 0.5f, 180}};
    for (const Case& c : cases) {
        EXPECT_NEAR(wrap360(mathf::lerpAngle(c.a, c.b, c.t) - c.expected + 1e-3f), 1e-3f, 2e-3f)
            << c.a << " -> " << c.b;
    }
}

TEST(Vec3, SignedAngleHasTheSenseOfAPositiveRotationAboutTheAxis) {
    EXPECT_NEAR(Vec3::signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::signedAngle(Vec3::forward(), Vec3::left(), Vec3::up()), -90.0f, 1e-4f);
    for (float degrees : {-150.0f, -30.0f, 10.0f, 120.0f}) {
        const Vec3 axis = Vec3{1, 2, -1}.normalized();
        const Vec3 from = Vec3::cross(axis, Vec3::up()).normalized();
        const Vec3 to = Quat::angleAxis(degrees, axis).rotate(from);
        EXPECT_NEAR(Vec3::signedAngle(from, to, axis), degrees, 1e-3f);
    }
}

TEST(Mat4, InverseUndoesPlacementAndProjection) {
    const Mat4 m = Mat4::trs({3, -2, 5}, Quat::euler(20, 130, -40), {2, 0.5f, 3});
    const Mat4 product = m * m.inverse();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(product.at(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
        }
    }
    const Vec3 p{1, 2, 3};
    expectVec(m.inverse().transformPoint(m.transformPoint(p)), p);

    const Mat4 projection = Mat4::perspective(60.0f, 0.5625f, 0.3f, 1000.0f);
    const Vec3 clip = projection.transformPointProjective({2, 1, 10});
    expectVec(projection.inverse().transformPointProjective(clip), {2, 1, 10}, 1e-3f);

    // A singular matrix has no inverse; identity is the documented answer.
    EXPECT_EQ(Mat4::scaling({1, 0, 1}).inverse().m, Mat4::identity().m);
}
