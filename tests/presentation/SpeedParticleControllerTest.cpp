/*
 * Sets the cart's velocity, runs a step and checks the emission rate that the controller passes on
 * to the particle effect.
 */
#include "PresentationFixture.h"

namespace kr::test {
namespace {

using SpeedParticleControllerTest = CameraFixture;

// The rate follows |velocity| / cruise speed through the curve; the effect takes it on the frame.
TEST_F(SpeedParticleControllerTest, RateFollowsTheSpeedRatio) {
    // The curve gives 50 per unit of speed ratio, and the multiplier triples it. At 45 with a
    // cruise speed of 30 the ratio is 1.5, so 75 * 3 = 225.
    speedLines->RateOverVelocity = Curve::linear(0.0f, 0.0f, 2.0f, 100.0f);
    speedLines->RateOverVelocityMultiplier = 3.0f;
    cart->initialAcceleration = 30.0f;
    struct Case {
        Vec3 velocity;
        float expectedRate;
    };
    // The sideways case has length 30, so it must match driving straight at 30.
    for (const Case& c : {Case{{0.0f, 0.0f, 30.0f}, 150.0f}, Case{{0.0f, 0.0f, 45.0f}, 225.0f},
                          Case{{18.0f, 0.0f, 24.0f}, 150.0f}, Case{{0.0f, 0.0f, 0.0f}, 0.0f}}) {
        body->setVelocity(c.velocity);
        step();
        EXPECT_NEAR(speedLines->RateOverTime, c.expectedRate, 0.01f);
        EXPECT_NEAR(streaks->settings().ratePerSecond, c.expectedRate, 0.01f);
    }
}

TEST(SpeedRatioTest, NotANumberReadsAsZero) {
    // 0 / 0 would give not-a-number, which must not reach the curve.
    EXPECT_EQ(SpeedParticleController::SpeedRatio(0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(SpeedParticleController::SpeedRatio(15.0f, 30.0f), 0.5f);
}

} // namespace
} // namespace kr::test
