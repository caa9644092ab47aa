#include "platform/math/Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kr;

namespace {

// Slopes 1 and -2 over a segment two seconds long: a curve that forgets to scale tangents by the
// segment length gives different values between the keys.
Curve twoSecondSegment() {
    return Curve{{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 4.0f, -2.0f, 0.0f}, {3.0f, 1.0f, 0.0f, 0.0f}};
}

} // namespace

TEST(Curve, HermiteSegmentsPassThroughKeysAndMatchHandComputedValues) {
    const Curve c = twoSecondSegment();
    EXPECT_FLOAT_EQ(c.evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.evaluate(2.0f), 4.0f);
    EXPECT_FLOAT_EQ(c.evaluate(3.0f), 1.0f);
    // s = 0.5: h00 = 0.5, h10 = 0.125, h01 = 0.5, h11 = -0.125, dt = 2:
    // 0.125 * 2 * 1 + 0.5 * 4 - 0.125 * 2 * -2 = 2.75
    EXPECT_FLOAT_EQ(c.evaluate(1.0f), 2.75f);
    // s = 0.25: 0.140625 * 2 * 1 + 0.15625 * 4 - 0.046875 * 2 * -2 = 1.09375
    EXPECT_FLOAT_EQ(c.evaluate(0.5f), 1.09375f);
    // Second segment, flat tangents: the midpoint is the average.
    EXPECT_FLOAT_EQ(c.evaluate(2.5f), 2.5f);
}

TEST(Curve, KeysAreKeptInTimeOrderWhateverOrderTheyArriveIn) {
    Curve c;
    c.addKey({2.0f, 4.0f, -2.0f, 0.0f});
    c.addKey({3.0f, 1.0f, 0.0f, 0.0f});
    const size_t firstIndex = c.addKey({0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(firstIndex, 0u);
    EXPECT_EQ(c.keys(), twoSecondSegment().keys());
    EXPECT_FLOAT_EQ(c.evaluate(1.0f), 2.75f);
}

struct WrapCase {
    CurveWrap wrap;
    float time;
    float expected;
};

class CurveWrapTest : public ::testing::TestWithParam<WrapCase> {};

// A line from (1, 0) to (3, 10): the span does not start at 0, so wrapping must offset by the first key.
TEST_P(CurveWrapTest, OutsideTheKeysTheWrapModeDecides) {
    const WrapCase& w = GetParam();
    Curve c = Curve::linear(1.0f, 0.0f, 3.0f, 10.0f);
    c.setWrap(w.wrap, w.wrap);
    EXPECT_NEAR(c.evaluate(w.time), w.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Curve, CurveWrapTest,
    ::testing::Values(WrapCase{CurveWrap::Clamp, 3.5f, 10.0f}, WrapCase{CurveWrap::Clamp, 0.5f, 0.0f},
                      WrapCase{CurveWrap::Loop, 3.5f, 2.5f}, WrapCase{CurveWrap::Loop, 0.5f, 7.5f},
                      WrapCase{CurveWrap::Loop, 7.5f, 2.5f}, WrapCase{CurveWrap::PingPong, 3.5f, 7.5f},
                      WrapCase{CurveWrap::PingPong, 0.5f, 2.5f}, WrapCase{CurveWrap::PingPong, 5.5f, 2.5f}));

TEST(Curve, PreAndPostWrapAreIndependent) {
    Curve c = Curve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    c.setPreWrap(CurveWrap::Clamp);
    c.setPostWrap(CurveWrap::Loop);
    EXPECT_FLOAT_EQ(c.evaluate(-0.25f), 0.0f);
    EXPECT_NEAR(c.evaluate(1.25f), 0.25f, 1e-5f);
}

TEST(Curve, HelpersMakeLinesConstantsAndFlatEndedEases) {
    const Curve line = Curve::linear(2.0f, 10.0f, 6.0f, -10.0f);
    for (float t : {2.0f, 2.4f, 3.0f, 4.5f, 6.0f}) {
        EXPECT_NEAR(line.evaluate(t), 10.0f - 5.0f * (t - 2.0f), 1e-4f) << t;
    }
    EXPECT_FLOAT_EQ(line.evaluate(100.0f), -10.0f);

    const Curve flat = Curve::constant(3.0f);
    EXPECT_FLOAT_EQ(flat.evaluate(-5.0f), 3.0f);
    EXPECT_FLOAT_EQ(flat.evaluate(0.5f), 3.0f);

    const Curve s = Curve::easeInOut(0.0f, 0.0f, 1.0f, 8.0f);
    EXPECT_FLOAT_EQ(s.evaluate(0.5f), 4.0f);
    EXPECT_FLOAT_EQ(s.evaluate(0.25f), 8.0f * 0.15625f); // h01(0.25): no tangent contribution
}

TEST(Curve, DegenerateCurvesAndTimesGiveFiniteValues) {
    EXPECT_FLOAT_EQ(Curve{}.evaluate(1.0f), 0.0f);
    Curve one{{5.0f, 7.0f, 3.0f, 3.0f}};
    one.setWrap(CurveWrap::Loop, CurveWrap::PingPong);
    EXPECT_FLOAT_EQ(one.evaluate(-100.0f), 7.0f);
    EXPECT_FLOAT_EQ(one.evaluate(100.0f), 7.0f);

    // All keys at one time: nothing to repeat, and no division by a zero-length segment.
    Curve jump{{1.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 5.0f, 0.0f, 0.0f}};
    jump.setWrap(CurveWrap::Loop, CurveWrap::Loop);
    EXPECT_FLOAT_EQ(jump.evaluate(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(jump.evaluate(1.0f), 5.0f);
    EXPECT_FLOAT_EQ(jump.evaluate(3.0f), 5.0f);

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Curve looped = Curve::linear(0.0f, 1.0f, 1.0f, 2.0f);
    looped.setWrap(CurveWrap::Loop, CurveWrap::Loop);
    EXPECT_FLOAT_EQ(looped.evaluate(inf), 2.0f);
    EXPECT_FLOAT_EQ(looped.evaluate(-inf), 1.0f);
    EXPECT_FLOAT_EQ(looped.evaluate(nan), 1.0f);

    // Keys that cannot be placed in time are left out rather than poisoning the sort.
    const Curve withBadKeys{{nan, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, inf, 0.0f, 0.0f}};
    EXPECT_EQ(withBadKeys.keys().size(), 1u);
}

TEST(Curve, AnInfiniteTangentHoldsTheLeftKeyAsAStep) {
    const float inf = std::numeric_limits<float>::infinity();
    const Curve step{{0.0f, 1.0f, 0.0f, inf}, {1.0f, 3.0f, 0.0f, 0.0f}};
    EXPECT_FLOAT_EQ(step.evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(step.evaluate(1.0f), 3.0f);
}
