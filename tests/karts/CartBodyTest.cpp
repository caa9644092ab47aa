#include "KartFixture.h"

#include <cmath>

namespace kr::test {
namespace {

class CartBodyTest : public KartTest {
protected:
    // A driven kart: body and controller active, one frame run so frame time is known.
    template <typename Controller = OpponentCartController>
    Cart& drivenKart(const KartContent& content = simpleKarts()) {
        Cart& cart = loneKart<Controller>(content);
        cart.SetActive(true, false, true);
        runFrames(1);
        return cart;
    }
};

struct VelocityCase {
    Vec3 velocity;
    bool applyGravity;
    float additions;
    Vec3 bodyVelocityBefore;
    Vec3 expected;
};

TEST_F(CartBodyTest, SetVelocityAddsBoostAlongTheHorizontalAndPicksTheVerticalPart) {
    const float grow = 2.0f * 10.0f / std::sqrt(109.0f);
    const VelocityCase cases[] = {
        {{3, 0, 4}, false, 2.0f, {}, {4.2f, 0.0f, 5.6f}},
        // The vertical part of the request stays as asked while the horizontal part grows.
        {{10, 3, 0}, false, 2.0f, {}, {10.0f + grow, 3.0f, 0.0f}},
        // With gravity kept the body's own vertical speed wins over the request's.
        {{3, 7, 4}, true, 0.0f, {0, -3, 0}, {3.0f, -3.0f, 4.0f}},
        // A negative addition is a slow-down along the same direction.
        {{0, 0, 10}, false, -4.0f, {}, {0.0f, 0.0f, 6.0f}},
        // Too short to normalise: no boost direction, nothing added.
        {{0, 0, 0.000001f}, false, 5.0f, {}, {0.0f, 0.0f, 0.000001f}},
    };
    Cart& cart = loneKart<OpponentCartController>();
    for (const VelocityCase& c : cases) {
        cart.body->setVelocity(c.bodyVelocityBefore);
        cart.accelerationAdditions = c.additions;
        cart.SetVelocity(c.velocity, c.applyGravity);
        const Vec3 v = cart.body->velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
    }
}

TEST_F(CartBodyTest, BoostRunsForItsDurationAndMinusOneMeansTheKartsOwn) {
    Cart& cart = drivenKart();
    cart.Boost(1.0f, -1.0f, false);
    EXPECT_FLOAT_EQ(cart.activeBoostDuration, 0.5f);
    EXPECT_FLOAT_EQ(cart.accelerationAdditions, 10.0f);
    runFrames(28);
    EXPECT_FLOAT_EQ(cart.accelerationAdditions, 10.0f);
    runFrames(4);
    EXPECT_FLOAT_EQ(cart.accelerationAdditions, 0.0f);
    EXPECT_FALSE(cart.boostRunning());
}

TEST_F(CartBodyTest, BoostOnAnInactiveKartIsIgnoredAndLeavesTheRunningBoost) {
    Cart& cart = drivenKart();
    cart.Boost(1.0f, 1.0f, false);
    runFrames(6);
    cart.isActive = false;
    cart.Boost(3.0f, 1.0f, false);
    runFrames(6);
    EXPECT_TRUE(cart.boostRunning());
    EXPECT_FLOAT_EQ(cart.accelerationAdditions, 10.0f); // still the first boost's strength
    runFrames(60);
    EXPECT_FLOAT_EQ(cart.accelerationAdditions, 0.0f);
}

TEST_F(CartBodyTest, SecondBoostRestartsTheCurveWithItsOwnStrength) {
    KartContent content = simpleKarts();
    content.cart.boost = Curve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    Cart& cart = drivenKart(content);
    cart.Boost(1.0f, 1.0f, false);
    runFrames(30);
    EXPECT_NEAR(cart.accelerationAdditions, 5.0f, 0.2f);
    cart.Boost(2.0f, 1.0f, false);
    EXPECT_NEAR(cart.accelerationAdditions, 0.0f, 1e-5f); // from the start of the curve again
    runFrames(15);
    EXPECT_NEAR(cart.accelerationAdditions, 0.25f * 10.0f * 2.0f, 0.4f);
}

TEST_F(CartBodyTest, ZeroLengthBoostReadsTheEndOfItsCurveInsteadOfDividingByZero) {
    KartContent content = simpleKarts();
    content.cart.boost = Curve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    Cart& cart = drivenKart(content);
    cart.Boost(1.0f, 0.0f, false);
    EXPECT_FALSE(std::isnan(cart.accelerationAdditions));
    EXPECT_FLOAT_EQ(cart.accelerationAdditions, 10.0f);
    runFrames(2);
    EXPECT_FLOAT_EQ(cart.accelerationAdditions, 0.0f);
}

TEST_F(CartBodyTest, PlayerSlowDownHasNoEffectDuringFeverAndWorksOutsideIt) {
    Cart& cart = drivenKart<PlayerCartController>();
    auto& player = *cart.object().getComponent<PlayerCartController>();

    bool completed = false;
    cart.ItemBoost(-1.0f, 0.75f, true, [&completed] { completed = true; });
    EXPECT_FLOAT_EQ(cart.accelerationAdditions, -10.0f);
    runFrames(50);
    EXPECT_FLOAT_EQ(cart.accelerationAdditions, 0.0f);
    EXPECT_TRUE(completed);

    cart.FeverBoost(2.0f, 2.0f);
    EXPECT_TRUE(player.feverModeActive);
    completed = false;
    cart.ItemBoost(-1.0f, 0.75f, true, [&completed] { completed = true; });
    EXPECT_FALSE(cart.boostRunning());
    runFrames(5);
    EXPECT_FLOAT_EQ(cart.accelerationAdditions, 20.0f); // the fever boost alone
    runFrames(60);
    EXPECT_FALSE(completed);

    runFrames(80);
    EXPECT_FALSE(player.feverModeActive);
    EXPECT_FLOAT_EQ(cart.accelerationAdditions, 0.0f);
}

TEST_F(CartBodyTest, RocketHitWhileStunnedIsIgnoredAndTheInitialSpeedComesBack) {
    Cart& cart = drivenKart();
    cart.acceleration = 30.0f;
    cart.initialAcceleration = 25.0f;
    cart.OnRocketHit();
    EXPECT_TRUE(cart.isStunned);
    EXPECT_FLOAT_EQ(cart.acceleration, 15.0f);
    runFrames(10);
    cart.OnRocketHit(); // a second routine would halve the halved speed
    runFrames(1);
    EXPECT_FLOAT_EQ(cart.acceleration, 15.0f);
    runFrames(60);
    EXPECT_FALSE(cart.isStunned);
    EXPECT_FLOAT_EQ(cart.acceleration, 25.0f);
}

TEST_F(CartBodyTest, GliderEndsOpenAtItsInitialScaleAndClosedAtZeroAndInactive) {
    Cart& cart = drivenKart();
    SceneObject& glider = *cart.glider;
    const Vec3 initial = cart.gliderInitialScale;

    cart.ToggleGlider(true);
    EXPECT_FALSE(glider.activeSelf()); // waits for the open delay
    runFrames(30);
    EXPECT_TRUE(glider.activeSelf());
    EXPECT_EQ(glider.node().localScale(), initial);

    cart.ToggleGlider(false);
    runFrames(30);
    EXPECT_FALSE(glider.activeSelf());
    EXPECT_EQ(glider.node().localScale(), Vec3::zero());

    // Closing in the middle of an opening stops the opening: the glider ends closed.
    cart.ToggleGlider(true);
    runFrames(8);
    cart.ToggleGlider(false);
    runFrames(30);
    EXPECT_FALSE(glider.activeSelf());
    EXPECT_EQ(glider.node().localScale(), Vec3::zero());
}

TEST_F(CartBodyTest, VisualsFollowTheBodyAtTheirOffset) {
    Cart& cart = drivenKart();
    const Vec3 offset = cart.visualsOffset;
    cart.SetPosition({3.0f, 0.6f, 40.0f});
    runFrames(2);
    const Vec3 expected = cart.body->position() + offset;
    const Vec3 visuals = cart.cartVisuals->node().position();
    EXPECT_NEAR(visuals.x, expected.x, 1e-4f);
    EXPECT_NEAR(visuals.y, expected.y, 1e-4f);
    EXPECT_NEAR(visuals.z, expected.z, 1e-4f);
}

TEST_F(CartBodyTest, KartsDrivingSideBySideKeepTheirLinesWhicheverWayTheTrackRuns) {
    // Two units apart centre to centre: clear of each other's sides, but closer than a kart is long.
    const Vec3 headings[] = {
        {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 1.0f}, {0.5f, 0.0f, -1.0f}};
    for (const Vec3& direction : headings) {
        restart();
        const Vec3 heading = direction.normalized();
        const Vec3 right = Vec3::cross(Vec3::up(), heading);
        Cart& left = loneKart<OpponentCartController>();
        Cart& other = loneKart<OpponentCartController>();
        left.SetPosition({0.0f, 0.6f, 0.0f});
        other.SetPosition(right * 2.0f + Vec3{0.0f, 0.6f, 0.0f});
        for (int frame = 0; frame < 40; ++frame) {
            for (Cart* cart : {&left, &other}) {
                cart->SetForward(heading);
                cart->SetVelocity(heading * 20.0f, true);
            }
            runFrames(1);
        }
        SCOPED_TRACE(::testing::Message() << "heading " << heading.x << ", " << heading.z);
        const Vec3 gap = other.body->position() - left.body->position();
        EXPECT_NEAR(Vec3::dot(gap, right), 2.0f, 0.01f);
        EXPECT_NEAR(Vec3::dot(gap, heading), 0.0f, 0.01f);
        for (Cart* cart : {&left, &other}) {
            // The kart still looks where it drives.
            EXPECT_GT(Vec3::dot(cart->cartVisuals->node().forward(), heading), 0.999f);
        }
    }
}

} // namespace
} // namespace kr::test
