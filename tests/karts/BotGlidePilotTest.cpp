#include "KartFixture.h"

#include "landing/LandingPad.h"
#include "race/BotGlidePilot.h"

namespace kr::test {
namespace {

// Far to the side of the scenario's straight: a row of pads along +z, and the player's kart high
// above the row's start in its finish glide, heading down the row.
class BotGlidePilotTest : public KartTest {
protected:
    static constexpr float kHeight = 40.0f;

    void SetUp() override {
        KartTest::SetUp();
        KartContent karts = simpleKarts();
        karts.glide.flyingAcceleration = 20.0f;
        karts.glide.glidingFinishGravity = 6.0f;
        karts.glide.glidingFallingGravity = 18.0f;
        karts.glide.glidingJumpAccelerationMultiplier = Curve::constant(1.0f);
        buildRace(ScenarioLevel{}, karts);
        startRace();
    }

    LandingPad& pad(float multiplier, float z) {
        SceneObject& object = scene().createObject("Pad");
        object.setTag("LandingPad");
        object.setLayer(PhysicsLayers::LandingPad);
        object.node().setPosition({300.0f, 0.0f, z});
        object.addComponent<BoxCollider>(Vec3(20.0f, 0.4f, 8.0f), Vec3(0.0f, 0.2f, 0.0f));
        LandingPad& landing = object.addComponent<LandingPad>();
        landing.SetMultiplier(multiplier);
        return landing;
    }

    // In the finish glide, sinking at `sink` units per second.
    void glideOver(float sink) {
        Cart& cart = *player().cart;
        cart.SetActive(true, true, false);
        cart.SetPosition({300.0f, kHeight + 0.4f, 0.0f});
        cart.body->setVelocity({0.0f, -sink, 20.0f});
        player().endGlideActive = true;
        player().isGliding = true;
    }
};

TEST_F(BotGlidePilotTest, HeadsForTheBestPadWithinReach) {
    // At 20 forward from 40 up: the glider shut (18 down) comes to rest 44 + 10 of slide on, open
    // (6 down) up to about 113 + 10 (with the bot's margin). The x10 lies beyond.
    pad(3.0f, 60.0f);
    LandingPad& five = pad(5.0f, 90.0f);
    pad(2.0f, 100.0f);
    pad(10.0f, 200.0f);
    pad(4.0f, 20.0f);
    glideOver(8.0f);
    BotGlidePilot pilot;
    pilot.fly(player());
    EXPECT_EQ(pilot.targetPad(), &five);
}

TEST_F(BotGlidePilotTest, OpensTheGliderWhenFallingShortAndShutsItWhenCarriedPast) {
    pad(5.0f, 90.0f);
    // To rest on the pad's middle after the landing's 10 units of slide: 40 x 20 / 80 = 10 units per
    // second of sink.
    for (const auto& [sink, held] : {std::pair{9.5f, false}, std::pair{12.0f, true}}) {
        SCOPED_TRACE(sink);
        glideOver(sink);
        BotGlidePilot pilot;
        EXPECT_EQ(pilot.fly(player()).held, held);
    }
}

} // namespace
} // namespace kr::test
