// Karts that are shoved by other karts stay on the track surface: a push from below does not carry a
// kart into the air.
#include "KartFixture.h"

#include <cmath>

namespace kr::test {
namespace {

class KeptVerticalSpeedTest : public KartTest {};

struct VerticalCase {
    const char* name;
    float heightAboveTrack; // of the body centre; a standing kart's centre is 0.6 up
    float bodyVerticalBefore;
    float expected;
};

TEST_F(KeptVerticalSpeedTest, AStandingKartDoesNotKeepAnUpwardShoveWhileAKartInTheAirDoes) {
    const VerticalCase cases[] = {
        // What a kart squeezed against another on a banked stretch is left with after the step.
        {"shoved up while standing", 0.6f, 8.0f, 0.0f},
        {"settling onto the track", 0.6f, -3.0f, -3.0f},
        {"already in the air", 3.0f, 8.0f, 8.0f},
    };
    Cart& cart = loneKart<OpponentCartController>();
    for (const VerticalCase& c : cases) {
        SCOPED_TRACE(c.name);
        cart.SetPosition({0.0f, c.heightAboveTrack, 0.0f});
        cart.body->setVelocity({0.0f, c.bodyVerticalBefore, 0.0f});
        cart.SetVelocity({0.0f, 0.0f, 20.0f}, true);
        EXPECT_NEAR(cart.body->velocity().y, c.expected, 1e-3f);
        EXPECT_NEAR(cart.body->velocity().z, 20.0f, 1e-4f);
    }
}

TEST_F(KeptVerticalSpeedTest, OnARisingTrackTheKartStillClimbsAsFastAsTheSlope) {
    Cart& cart = loneKart<OpponentCartController>();
    // A ramp rising one unit in four along +z, away from the flat ground.
    const float slope = 0.25f;
    SceneObject& ramp = scene().createObject("Ramp");
    ramp.setLayer(PhysicsLayers::Track);
    ramp.node().setPosition({400.0f, -1.0f, 0.0f});
    ramp.node().setEulerAngles({-std::atan(slope) * mathf::kRadToDeg, 0.0f, 0.0f});
    ramp.addComponent<BoxCollider>(Vec3(20.0f, 2.0f, 60.0f));
    runFrames(1);
    const auto surface = PhysicsWorld::of(engine()).raycast({400.0f, 10.0f, 4.0f}, Vec3::down(), 20.0f,
                                                            PhysicsLayers::maskOf(PhysicsLayers::Track));
    ASSERT_TRUE(surface.has_value());
    ASSERT_NEAR(surface->point.y, 1.0f, 0.05f) << "the ramp should rise toward +z";

    cart.SetPosition(surface->point + Vec3::up() * 0.6f);
    cart.body->setVelocity({0.0f, 12.0f, 0.0f});
    cart.SetVelocity({0.0f, 0.0f, 20.0f}, true);
    EXPECT_NEAR(cart.body->velocity().y, 20.0f * slope, 0.05f);
}

} // namespace
} // namespace kr::test
