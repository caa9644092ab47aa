// Karts that are shoved by other karts stay on the track surface: a push from below does not carry a
// kart into the air, and a kart pushed across the seam between a branch and the main track drives on
// the track it is on rather than steering back over the gap between the two.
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
        // Lifted a unit by riding up the round side of the kart beside it, still over the track.
        {"riding up another kart", 1.6f, 8.0f, 0.0f},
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

class TrackUnderKartTest : public KartTest {
protected:
    void SetUp() override {
        KartTest::SetUp();
        ScenarioLevel level;
        level.branch = true;
        buildRace(level, simpleKarts());
        findOverlap();
    }

    SplinePath& branch() { return *scene().findObject("Branch")->getComponent<SplinePath>(); }

    // Where the branch has bowed out 9 units to the left: the main track's left edge (7 from its
    // centre) and the branch's right edge (6 from its own) overlap there, as at a real mouth.
    void findOverlap() {
        for (double q = 0.0; q < 0.5; q += 0.001) {
            const Vec3 onBranch = branch().evaluatePosition(q);
            const PathSample onMain = mainTrack().project(onBranch);
            if (Vec3::dot(onBranch - onMain.position, onMain.right) <= -9.0f) {
                overlap_ = onMain;
                return;
            }
        }
        FAIL() << "the branch never bows 9 units out";
    }

    // The player's kart held still (kinematic) at a lateral offset from the main track's centre line
    // where the two overlap, following `followed`; one frame later, the track it follows.
    const SplinePath* followedAfterOneStep(SplinePath& followed, float mainLateral) {
        Cart& cart = *player().cart;
        cart.SetActive(false, true, true);
        cart.SetPosition(overlap_.position + overlap_.right * mainLateral + Vec3::up() * 0.5f);
        player().SetActiveTrackSpline(&followed);
        player().SetControllerActive(true);
        runFrames(1);
        return player().trackSpline.get();
    }

    PathSample overlap_;
};

TEST_F(TrackUnderKartTest, AKartBesideTheTrackItFollowsDrivesOnTheTrackUnderIt) {
    struct Case {
        const char* name;
        bool followsBranch;
        float mainLateral;
        bool expectBranch;
    };
    const Case cases[] = {
        // Took the branch but was kept on the main track: 9 units right of the branch, on the main.
        {"branch kart held on the main track", true, 0.0f, false},
        // Pushed off the main track's left edge onto the branch beside it.
        {"main kart pushed onto the branch", false, -8.0f, true},
        // Where both surfaces lie, the kart keeps the track it chose.
        {"branch kart on the shared stretch", true, -5.0f, true},
        {"main kart on the shared stretch", false, -5.0f, false},
        // Off the right edge there is no track to drive on: nothing to take over.
        {"main kart off the far edge", false, 9.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplinePath& followed = c.followsBranch ? branch() : mainTrack();
        const SplinePath* after = followedAfterOneStep(followed, c.mainLateral);
        EXPECT_EQ(after, c.expectBranch ? &branch() : &mainTrack());
        EXPECT_EQ(static_cast<bool>(player().activeSplineHelper), c.expectBranch);
        // Steering re-anchors in the new track's frame: the kart's target is where it stands.
        if (after != &followed) {
            EXPECT_NEAR(player().targetSteeringPosition, player().cartRelativeTrackPosition.x, 1e-4f);
        }
    }
}

TEST_F(TrackUnderKartTest, AnOpponentPushedOntoTheBranchFollowsItToo) {
    restart();
    ScenarioLevel level;
    level.branch = true;
    KartContent content = simpleKarts();
    content.roster.opponentCount = 1;
    buildRace(level, content);
    findOverlap();
    OpponentCartController& opponent = *roster().opponentCarts.front();
    opponent.cart->SetActive(false, true, true);
    opponent.cart->SetPosition(overlap_.position + overlap_.right * -8.0f + Vec3::up() * 0.5f);
    opponent.SetControllerActive(true);
    runFrames(1);
    EXPECT_EQ(opponent.trackSpline.get(), &branch());
}

} // namespace
} // namespace kr::test
