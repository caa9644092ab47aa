#include "KartFixture.h"

#include "core/ScopedABSwitchOverride.h"
#include "platform/audio/SoundSource.h"
#include "platform/math/Quat.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/DebugDraw.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "track/CollisionEvent.h"

#include <cmath>

namespace kr::test {
namespace {

class CartBodyTest : public KartTest {
protected:
    // How far the kart's model reaches to the right and to the left of its body centre, over every
    // vertex it draws, across `heading`.
    static std::pair<float, float> lateralReach(const Cart& cart, const Vec3& heading) {
        const Vec3 right = Vec3::cross(Vec3::up(), heading);
        float toRight = -1e9f;
        float toLeft = 1e9f;
        for (MeshRenderer* r : cart.cartBase->getComponentsInChildren<MeshRenderer>()) {
            const Mat4 toWorld = r->node().localToWorld();
            for (const Vec3& p : r->mesh()->positions) {
                const float d = Vec3::dot(toWorld.transformPoint(p) - cart.body->position(), right);
                toRight = std::max(toRight, d);
                toLeft = std::min(toLeft, d);
            }
        }
        return {toRight, toLeft};
    }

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

TEST_F(CartBodyTest, BoostTrailsRunWithABoostOnlyInTheItemRouletteCohort) {
    for (const bool roulette : {false, true}) {
        SCOPED_TRACE(roulette ? "ItemUnlockingAnimation" : "product");
        restart();
        scene().createObject("ABTestManager").addComponent<ABTestManager>();
        ABSwitchValues values;
        values.ItemUnlockingAnimation = roulette;
        ScopedABSwitchOverride cohort(values);
        Cart& cart = drivenKart();
        ParticleEffectSettings quiet;
        quiet.playOnEnable = false;
        ParticleEffect& trail = scene().createObject("Trail").addComponent<ParticleEffect>(quiet);
        cart.m_BoostTrail = {Ref<ParticleEffect>(&trail)};

        cart.Boost(1.0f, 0.5f, false);
        EXPECT_EQ(trail.isPlaying(), roulette);
        runFrames(40); // the boost is over
        EXPECT_FALSE(trail.isPlaying());

        cart.Boost(1.0f, 0.5f, false);
        cart.Boost(-1.0f, 0.5f, false); // a slow-down cuts the running boost's trails
        EXPECT_FALSE(trail.isPlaying());
    }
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

TEST_F(CartBodyTest, TheFeverBoostAsksTheCameraForItsFeverViewAndGivesItBackAtTheEnd) {
    Cart& cart = drivenKart<PlayerCartController>();
    std::vector<std::pair<bool, bool>> asked; // (a speed-up started, in fever)
    PlayerCartController::EventOnBoost.add(
        [&asked](bool started, bool fever) { asked.emplace_back(started, fever); });
    cart.FeverBoost(1.0f, 0.5f);
    EXPECT_EQ(asked, (std::vector<std::pair<bool, bool>>{{true, true}}));
    runFrames(40);
    EXPECT_EQ(asked, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}));
}

// The thruster loop starts with fever at its authored volume, holds it while fever runs, then
// fades out over the next seconds and stops once it is silent.
TEST_F(CartBodyTest, FeverThrustersRoarWhileFeverRunsThenFadeOutAndStop) {
    Cart& cart = drivenKart<PlayerCartController>();
    auto& player = *cart.object().getComponent<PlayerCartController>();
    SoundSource* thrusters = player.engineThrusterSoundSource.get();
    ASSERT_NE(thrusters, nullptr);
    const float full = player.defaultEngineThrusterVolume;
    ASSERT_GT(full, 0.0f);
    EXPECT_FALSE(thrusters->isPlaying());

    cart.FeverBoost(1.0f, 1.0f);
    runFrames(45);
    EXPECT_TRUE(thrusters->isPlaying());
    EXPECT_NEAR(thrusters->volume, full, 1e-4f);
    runFrames(45);
    EXPECT_FALSE(player.feverModeActive);
    EXPECT_LT(thrusters->volume, full * 0.6f);
    EXPECT_TRUE(thrusters->isPlaying()); // still fading
    runFrames(60 * 60);
    EXPECT_FALSE(thrusters->isPlaying());
    EXPECT_FALSE(player.engineThrustersActive);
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
    // The visuals hang under the body, so only a changed offset (the rocket flip and the growth
    // animate it) or a turned body shows whether the kart itself puts them in place. The offset is
    // in world axes: it must not turn with the body.
    Cart& cart = drivenKart();
    cart.SetPosition({3.0f, 0.6f, 40.0f});
    cart.visualsOffset = {1.0f, 0.5f, -2.0f};
    cart.SetForward(Vec3::right());
    runFrames(2);
    const Vec3 body = cart.body->position();
    const Vec3 visuals = cart.cartVisuals->node().position();
    EXPECT_NEAR(visuals.x, body.x + 1.0f, 1e-4f);
    EXPECT_NEAR(visuals.y, body.y + 0.5f, 1e-4f);
    EXPECT_NEAR(visuals.z, body.z - 2.0f, 1e-4f);
}

TEST_F(CartBodyTest, BaseTiltsTowardTheGroundAtEightPerSecondKeepsTheHeadingAndHoldsTheTiltInTheAir) {
    Cart& cart = drivenKart();
    SceneObject& ramp = scene().createObject("Ramp");
    ramp.setLayer(PhysicsLayers::Track);
    ramp.node().setPositionAndRotation({0.0f, 1.0f, 100.0f}, Quat::angleAxis(20.0f, Vec3::forward()));
    ramp.addComponent<BoxCollider>(Vec3(10.0f, 1.0f, 10.0f));
    const Vec3 slope = ramp.node().up();
    cart.cartVisuals->node().setRotation(Quat::angleAxis(90.0f, Vec3::up()));
    cart.SetActive(true, true, true); // kinematic: it stays over the ramp
    cart.SetPosition({0.0f, 2.2f, 100.0f});
    SceneNode& base = cart.cartBase->node();
    ASSERT_NEAR(Vec3::angle(base.up(), Vec3::up()), 0.0f, 1e-3f);

    // One step blends a factor of 8 / 60 toward the 20 degree normal:
    // (-(2/15) sin 20, 13/15 + (2/15) cos 20) = (-0.0456, 0.9920), atan(0.0456 / 0.9920) = 2.63 degrees.
    runFrames(1);
    EXPECT_NEAR(Vec3::angle(base.up(), Vec3::up()), 2.63f, 0.03f);
    runFrames(120);
    EXPECT_NEAR(Vec3::angle(base.up(), slope), 0.0f, 0.1f);
    const Vec3 facing = base.forward();
    EXPECT_GT(Vec3::dot(Vec3(facing.x, 0.0f, facing.z).normalized(), Vec3::right()), 0.999f);

    cart.SetPosition({0.0f, 60.0f, 100.0f}); // nothing within reach below
    runFrames(10);
    EXPECT_NEAR(Vec3::angle(base.up(), slope), 0.0f, 0.1f);
}

TEST_F(CartBodyTest, AKartStandingOnASlopeTiltsItsBaseToTheSlopeItTouches) {
    Cart& cart = drivenKart();
    // A wide slab tilted 15 degrees about z, and a wall across it that the kart leans on: the wall's
    // contact must not tip the base over.
    SceneObject& ramp = scene().createObject("Ramp");
    ramp.setLayer(PhysicsLayers::Track);
    ramp.node().setPositionAndRotation({0.0f, 0.0f, 100.0f}, Quat::angleAxis(15.0f, Vec3::forward()));
    ramp.addComponent<BoxCollider>(Vec3(40.0f, 1.0f, 40.0f));
    SceneObject& wall = scene().createObject("Wall");
    wall.setLayer(PhysicsLayers::Track);
    wall.node().setPosition({0.0f, 2.0f, 102.0f});
    wall.addComponent<BoxCollider>(Vec3(40.0f, 4.0f, 1.0f));
    const Vec3 slope = ramp.node().up();
    cart.SetPosition(Vec3(0.0f, 0.5f + 0.5f / std::cos(15.0f * mathf::kDegToRad), 100.0f));
    cart.body->setVelocity({0.0f, 0.0f, 3.0f});
    runFrames(60);
    SceneNode& base = cart.cartBase->node();
    EXPECT_NEAR(Vec3::angle(base.up(), slope), 0.0f, 0.5f);

    // The contacts said where the ground is, so no ground ray was cast from the kart's centre.
    DebugDraw rays;
    PhysicsWorld::of(engine()).setDebugDraw(&rays);
    for (int frame = 0; frame < 10; ++frame) {
        const Vec3 origin = cart.body->position();
        rays.clear();
        runFrames(1);
        for (const DebugDraw::Line& line : rays.lines()) {
            EXPECT_GT((line.from - origin).length(), 1e-3f)
                << "a ray from the kart's centre in frame " << frame;
        }
    }
    PhysicsWorld::of(engine()).setDebugDraw(nullptr);
    EXPECT_NEAR(Vec3::angle(base.up(), slope), 0.0f, 0.5f);
}

TEST_F(CartBodyTest, GrowingAgainCompletesTheRunningGrowthFirst) {
    Cart& cart = drivenKart();
    const Vec3 initial = cart.cartVisuals->node().localScale();
    cart.IncreaseVisualScale(0.2f);
    runFrames(5);
    cart.IncreaseVisualScale(0.2f);
    runFrames(40); // 0.55 s and a little more
    const Vec3 scale = cart.cartVisuals->node().localScale();
    EXPECT_NEAR(scale.x, initial.x + 0.4f, 1e-4f);
    EXPECT_NEAR(scale.y, initial.y + 0.4f, 1e-4f);
    EXPECT_NEAR(scale.z, initial.z + 0.4f, 1e-4f);
}

TEST_F(CartBodyTest, KartsDrivingSideBySideKeepTheirLinesWhicheverWayTheTrackRuns) {
    // Two units apart centre to centre: clear of each other's sides (1.92 wide), but closer than a
    // kart is long.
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
        // Already facing the way they drive: two karts swinging round together side by side would
        // sweep into each other.
        for (Cart* cart : {&left, &other}) {
            cart->cartVisuals->node().setRotation(Quat::lookRotation(heading, Vec3::up()));
        }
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

TEST_F(CartBodyTest, KartsSideBySideTouchExactlyWhereTheirModelsDo) {
    for (const float degrees : {0.0f, 35.0f, 90.0f, 200.0f}) {
        // Centre distances 3 cm inside and 3 cm outside the one at which the two models meet.
        for (const float apart : {-0.03f, 0.03f}) {
            SCOPED_TRACE(::testing::Message() << "heading " << degrees << ", models " << apart << " apart");
            restart();
            const Vec3 heading = Quat::angleAxis(degrees, Vec3::up()).rotate(Vec3::forward());
            const Vec3 right = Vec3::cross(Vec3::up(), heading);
            Cart& left = loneKart<OpponentCartController>();
            Cart& other = loneKart<OpponentCartController>();
            for (Cart* cart : {&left, &other}) {
                cart->cartVisuals->node().setRotation(Quat::lookRotation(heading, Vec3::up()));
                cart->SetForward(heading);
            }
            left.SetPosition({0.0f, 0.52f, 0.0f});
            const float meet = lateralReach(left, heading).first - lateralReach(other, heading).second;
            other.SetPosition(left.body->position() + right * (meet + apart));
            int touches = 0;
            left.object().getComponent<CollisionEvent>()->EOnContactEnter.add([&](const Contact& contact) {
                touches += contact.other->object().getComponentInParent<Cart>() == &other ? 1 : 0;
            });
            runFrames(3);
            EXPECT_EQ(touches > 0, apart < 0.0f);
        }
    }
}

TEST_F(CartBodyTest, TheColliderTurnsWithTheKartsLooksNotAheadOfThem) {
    // A full swing of the steering asks for 44 degrees at once; the looks follow at their own rate.
    Cart& cart = drivenKart();
    const Vec3 wanted = Quat::angleAxis(44.0f, Vec3::up()).rotate(Vec3::forward());
    for (int frame = 0; frame < 30; ++frame) {
        cart.SetForward(wanted);
        const Vec3 looks = cart.cartVisuals->node().forward();
        SCOPED_TRACE(frame);
        EXPECT_LT(Vec3::angle(Vec3(looks.x, 0.0f, looks.z), cart.node().forward()), 0.05f);
        if (frame == 0) {
            EXPECT_GT(Vec3::angle(looks, wanted), 20.0f);
        }
        runFrames(1);
    }
}

} // namespace
} // namespace kr::test
