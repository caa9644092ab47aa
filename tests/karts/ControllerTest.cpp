#include "KartFixture.h"

#include "platform/math/Quat.h"
#include "platform/physics/Contact.h"

#include <cmath>

namespace kr::test {
namespace {

class ControllerTest : public KartTest {
protected:
    // A race on a straight with a branch on the left, and the player's controller driving.
    void SetUp() override {
        KartTest::SetUp();
        ScenarioLevel level;
        level.branch = true;
        buildRace(level, simpleKarts());
    }

    // Holds the player's kart still at a percent of a track (kinematic body, active controller), so
    // one physics step measures exactly there.
    void parkPlayerAt(SplinePath& track, double percent, float lateral = 0.0f) {
        Cart& cart = *player().cart;
        const PathSample at = track.evaluate(percent);
        cart.SetActive(false, true, true);
        cart.SetPosition(at.position + at.right * lateral + Vec3::up() * 0.5f);
        player().SetActiveTrackSpline(&track);
        player().SetControllerActive(true);
    }

    SceneObject& taggedCollider(const std::string& tag) {
        SceneObject& object = scene().createObject(tag);
        object.setTag(tag);
        object.node().setPosition({0.0f, -100.0f, 0.0f});
        object.addComponent<BoxCollider>(Vec3::one());
        return object;
    }

    Contact contactWith(SceneObject& object) {
        Contact contact;
        contact.other = object.getComponent<Collider>();
        return contact;
    }

    SplinePath& branch() { return *scene().findObject("Branch")->getComponent<SplinePath>(); }
    bool switchedToBranch() {
        return player().trackSpline.get() == &branch() || player().pendingTrackSpline() == &branch();
    }
    // Puts the driving player's kart just past the start of the branch, on the main track's line.
    void movePlayerToBranchStart() {
        const PathSample start = branch().evaluate(0.0);
        player().cart->SetPosition(start.position + start.forward * 1.0f + Vec3::up() * 0.5f);
        runFrames(1);
    }
    TrackJunction& junction() { return *scene().findObject("Junction")->getComponent<TrackJunction>(); }
    Collider& playerCollider() {
        return *player().object().node().findChild("Collider")->object().getComponent<Collider>();
    }
};

TEST_F(ControllerTest, ProgressOnTheMainTrackNearTheEndAndOnABranch) {
    RacingUtilityController& utilities = population();
    utilities.totalTrackLengthPercent = 1.25f;
    utilities.distanceToLandingTarget = 40.0f;

    parkPlayerAt(mainTrack(), 0.5);
    runFrames(1);
    EXPECT_NEAR(player().trackProgress, 0.4f, 1e-4f);

    // Near the end the distance to the landing target counts too: 0.995 / 1.25 + (1 - 20 / 40) x 0.25.
    const Vec3 nearEnd = mainTrack().evaluatePosition(0.995);
    utilities.landingTargetXZ = {nearEnd.x + 20.0f, nearEnd.z};
    parkPlayerAt(mainTrack(), 0.995);
    runFrames(1);
    EXPECT_NEAR(player().trackProgress, 0.921f, 2e-3f);

    // On the branch the helper maps the kart onto the main track's scale.
    parkPlayerAt(branch(), 0.25);
    runFrames(1);
    const SplineHelper& helper = *branch().object().getComponent<SplineHelper>();
    EXPECT_EQ(player().activeSplineHelper.get(), &helper);
    EXPECT_NEAR(player().trackProgress, helper.GetPercentTotal(player().cart->body->position()) / 1.25f,
                1e-5f);
    EXPECT_LT(player().trackProgress, 0.5f / 1.25f);
}

TEST_F(ControllerTest, AKartSwitchedBetweenPhysicsStepsIsMeasuredOnItsNewTrackAtOnce) {
    // A junction's volume switches karts after the physics step, before the roster ranks them.
    parkPlayerAt(mainTrack(), 0.4, -3.0f);
    runFrames(1);
    const float onMain = player().trackProgress;
    player().SetActiveTrackSpline(&branch());
    const Vec3 at = player().cart->body->position();
    const SplineHelper& helper = *branch().object().getComponent<SplineHelper>();
    EXPECT_NEAR(player().activeTrackSample.percent, branch().project(at).percent, 1e-9);
    EXPECT_NEAR(player().trackProgress, helper.GetPercentTotal(at) / population().totalTrackLengthPercent,
                1e-5f);
    EXPECT_GT(std::fabs(player().trackProgress - onMain), 1e-3f);
}

TEST_F(ControllerTest, AKartAtTheEndOfABranchRejoinsTheTrackItRunsInto) {
    parkPlayerAt(branch(), 0.9995);
    runFrames(1);
    EXPECT_EQ(player().trackSpline.get(), &mainTrack());
    EXPECT_FALSE(player().activeSplineHelper);
}

TEST_F(ControllerTest, TwoLandingContactsStartOneLanding) {
    parkPlayerAt(mainTrack(), 0.9);
    const int karts = static_cast<int>(roster().activeCarts.size());
    SceneObject& lane = taggedCollider("Landing");
    SceneObject& pad = taggedCollider("LandingPad");
    player().OnLandingCollisionEnter(contactWith(lane));
    player().OnLandingCollisionEnter(contactWith(pad));
    EXPECT_EQ(roster().finishedActors, 1);
    EXPECT_FLOAT_EQ(player().trackProgress, static_cast<float>(karts * 10 + 10));
    EXPECT_TRUE(player().landingStarted());
    EXPECT_FALSE(player().isActive);
}

TEST_F(ControllerTest, LandingSlowsTheKartEvenlyOverTheLandingTimeThenParksIt) {
    startRace();
    runFrames(30);
    const Vec3 driving = player().cart->body->velocity();
    const float cruising = std::sqrt(driving.x * driving.x + driving.z * driving.z);
    ASSERT_GT(cruising, 15.0f);
    player().OnLandingCollisionEnter(contactWith(taggedCollider("Landing")));
    // Landing time 1 s: 30 frames in, half the speed at the contact is left whatever the ground does.
    runFrames(30);
    const Vec3 v = player().cart->body->velocity();
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 0.5f * cruising, 0.01f);
    EXPECT_FALSE(player().cart->body->isKinematic());
    runFrames(32);
    EXPECT_TRUE(player().cart->body->isKinematic());
    EXPECT_FALSE(player().cart->isActive);
    EXPECT_NEAR(player().cart->body->velocity().length(), 0.0f, 1e-4f);
}

TEST_F(ControllerTest, ContactsBeforeTheReleaseAreIgnored) {
    // Still in PreGame: the karts wait inactive at the start.
    const float progress = player().trackProgress;
    player().OnLandingCollisionEnter(contactWith(taggedCollider("Landing")));
    player().OnLandingCollisionEnter(contactWith(taggedCollider("OutOfBounds")));
    EXPECT_FALSE(player().landingStarted());
    EXPECT_EQ(roster().finishedActors, 0);
    EXPECT_FLOAT_EQ(player().trackProgress, progress);
    EXPECT_EQ(GameState::currentGameState, EGameState::PreGame);
}

struct StunCase {
    float speed; // of an initial 20 units/s
    float lateralSpeed;
    float yawDegrees;
};

TEST_F(ControllerTest, AStunWeakensTheLateralCorrectionAndTheYawInProportion) {
    // Lateral error 2 on a straight along +z: 3 units/s and 10 degrees per unit of error, times
    // k = speed / initial speed.
    const StunCase cases[] = {{20.0f, 6.0f, 20.0f}, {10.0f, 3.0f, 10.0f}, {5.0f, 1.5f, 5.0f}};
    for (const StunCase& c : cases) {
        SCOPED_TRACE(c.speed);
        PlayerCartController& p = player();
        Cart& cart = *p.cart;
        cart.SetActive(true, false, true);
        cart.SetPosition(mainTrack().evaluatePosition(0.5) + Vec3::up() * 0.5f);
        cart.cartVisuals->node().setRotation(Quat::identity());
        cart.rotationSmoothing = 1000.0f; // the looks take the heading in one step
        cart.initialAcceleration = 20.0f;
        cart.acceleration = c.speed;
        p.SetControllerActive(true);
        p.steeringAmount = 3.0f;
        p.steeringTurnStrength = 10.0f;
        p.targetSteeringPosition = 2.0f; // the kart sits on the centre line: an error of 2
        p.onPhysicsStep();
        const Vec3 v = cart.body->velocity();
        EXPECT_NEAR(v.x, c.lateralSpeed, 1e-3f);
        EXPECT_NEAR(v.z, c.speed, 1e-3f);
        const Vec3 facing = cart.cartVisuals->node().forward();
        EXPECT_NEAR(std::atan2(facing.x, facing.z) * mathf::kRadToDeg, c.yawDegrees, 0.05f);
    }
}

TEST_F(ControllerTest, OutOfBoundsEndsThePlayersRaceAndSlowsTheKartToRest) {
    startRace();
    runFrames(30);
    auto horizontalSpeed = [this] {
        const Vec3 v = player().cart->body->velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    };
    const float cruising = horizontalSpeed();
    ASSERT_GT(cruising, 15.0f);
    player().OnLandingCollisionEnter(contactWith(taggedCollider("OutOfBounds")));
    EXPECT_EQ(GameState::currentGameState, EGameState::EndGame);
    EXPECT_FALSE(GameState::Instance()->postGameSuccess);
    EXPECT_FALSE(player().isActive);
    EXPECT_FALSE(player().cart->body->isKinematic()); // left to roll for now

    // Frame k of the slow-down keeps (1 - k / 120) of that moment's speed; the ground's friction
    // takes a little more. Six frames in: 119 x 118 x ... x 114 / 120^6 = 0.84 of the speed is left;
    // thirty-one frames in, about 0.01.
    runFrames(5);
    EXPECT_GT(horizontalSpeed(), 0.7f * cruising);
    EXPECT_LT(horizontalSpeed(), 0.9f * cruising);
    runFrames(25);
    EXPECT_LT(horizontalSpeed(), 0.05f * cruising);
    EXPECT_FALSE(player().cart->body->isKinematic());
    runFrames(100);
    EXPECT_TRUE(player().cart->body->isKinematic());
    EXPECT_NEAR(player().cart->body->velocity().length(), 0.0f, 0.5f);
}

TEST_F(ControllerTest, OutOfBoundsTakesAnOpponentOutWithoutEndingTheRace) {
    restart();
    KartContent content = simpleKarts();
    content.roster.opponentCount = 1;
    buildRace(ScenarioLevel{}, content);
    startRace();
    OpponentCartController& opponent = *roster().opponentCarts.front();
    opponent.OnLandingCollisionEnter(contactWith(taggedCollider("OutOfBounds")));
    EXPECT_FALSE(opponent.isActive);
    EXPECT_FALSE(opponent.cart->isActive);
    EXPECT_EQ(GameState::currentGameState, EGameState::InGame);
    EXPECT_TRUE(player().isActive);
}

TEST_F(ControllerTest, FreezeLastsItsTimeInRealSecondsWhateverTheTimeScale) {
    startRace();
    PhysicsBody& body = *player().cart->body;
    ASSERT_GT(body.velocity().length(), 15.0f);
    int completions = 0;
    player().Freeze(3.0f, [&completions] { ++completions; });
    EXPECT_TRUE(player().cart->freezeParticles->activeSelf());
    EXPECT_NEAR(body.velocity().length(), 0.0f, 1e-4f); // stopped dead, not left to slide
    const float frozenAt = body.position().z;
    engine().time().setTimeScale(0.1f);
    runFrames(170); // 2.83 s of real time, a tenth of that in game time
    EXPECT_FALSE(player().isActive);
    EXPECT_FALSE(player().cart->isActive);
    EXPECT_NEAR(body.position().z, frozenAt, 0.05f);
    EXPECT_EQ(completions, 0);
    runFrames(20);
    EXPECT_TRUE(player().isActive);
    EXPECT_TRUE(player().cart->isActive);
    EXPECT_FALSE(player().cart->freezeParticles->activeSelf());
    EXPECT_EQ(completions, 1);
}

TEST_F(ControllerTest, DragMovesTheTargetRelativelyAndWithinTheClamp) {
    startRace();
    PlayerCartController& p = player();
    pointer(0.2f, true); // the finger lands anywhere: only its travel counts
    runFrames(1);
    pointer(0.7f, true);
    runFrames(1);
    EXPECT_NEAR(p.targetSteeringPosition, 3.0f, 1e-3f); // 0.5 units x steering strength 6
    EXPECT_NEAR(p.steeringPercentSigned, 0.6f, 1e-3f);
    pointer(2.0f, true);
    runFrames(1);
    EXPECT_FLOAT_EQ(p.targetSteeringPosition, 5.0f);
    pointer(2.0f, false);
    runFrames(1);
    pointer(-0.3f, true); // touching again continues from the current target
    runFrames(1);
    EXPECT_FLOAT_EQ(p.targetSteeringPosition, 5.0f);
    pointer(-0.8f, true);
    runFrames(1);
    EXPECT_NEAR(p.targetSteeringPosition, 2.0f, 1e-3f);
}

struct LaneSwitchCase {
    const char* name;
    float targetBeforeZone; // steering target when the kart enters the zone
    float fingerTravel;     // pointer travel after the zone entry, world units
    bool switches;
};

TEST_F(ControllerTest, LaneSwitchNeedsTheOuterThirdAndEnoughFingerTravelTowardTheBranch) {
    // Clamp 5 (outer third beyond 1.67), switch strength 0.1, branch on the left.
    const LaneSwitchCase cases[] = {
        {"hard right never switches at a left junction", 4.0f, 0.5f, false},
        {"left past a third without finger travel", -3.0f, -0.05f, false},
        {"finger travel without reaching the outer third", 0.0f, -0.2f, false},
        {"just short of the outer third", -1.6f, -0.2f, false},
        {"just into the outer third", -1.75f, -0.2f, true},
        {"outer third and enough travel", -3.0f, -0.2f, true},
    };
    startRace();
    for (const LaneSwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCartController& p = player();
        p.SetActiveTrackSpline(&mainTrack());
        p.laneSwitchPossible = false;
        pointer(0.0f, false);
        runFrames(1);
        p.targetSteeringPosition = c.targetBeforeZone;
        pointer(0.0f, true);
        runFrames(1);
        junction().onVolumeEnter(playerCollider());
        EXPECT_TRUE(p.laneSwitchPossible);
        // The drag keeps the target where it was while the finger travels (anchored at -travel).
        p.dragStartPosition = c.fingerTravel;
        pointer(c.fingerTravel, true);
        runFrames(1);
        EXPECT_EQ(switchedToBranch(), c.switches);
        EXPECT_EQ(p.laneSwitchPossible, !c.switches);
    }
}

TEST_F(ControllerTest, SwitchWhileDraggingKeepsTheSidewaysMotion) {
    startRace();
    movePlayerToBranchStart();
    PlayerCartController& p = player();
    pointer(0.0f, true);
    runFrames(1);
    junction().onVolumeEnter(playerCollider());
    pointer(-1.0f, true); // target -5: far left of the kart, a large lateral error
    runFrames(1);
    ASSERT_EQ(p.trackSpline.get(), &branch());
    const float x = p.cartRelativeTrackPosition.x;
    const float v = p.dragStartSteeringPosition - x; // the error just before the switch
    EXPECT_NEAR(p.targetSteeringPosition, x + 0.5f * v, 1e-4f);
    EXPECT_LT(v, 0.0f);
    runFrames(1);
    EXPECT_NEAR(p.targetSteeringPosition, mathf::clamp(x + v, -5.0f, 5.0f), 1e-4f);
}

TEST_F(ControllerTest, LeavingAnOpenJunctionClosesOnlyThePlayersWindow) {
    startRace();
    junction().onVolumeEnter(playerCollider());
    EXPECT_TRUE(player().laneSwitchPossible);
    EXPECT_EQ(player().activeTrackJunction.get(), &junction());
    junction().onVolumeExit(playerCollider());
    EXPECT_FALSE(player().laneSwitchPossible);
    EXPECT_EQ(player().trackSpline.get(), &mainTrack());
}

TEST_F(ControllerTest, ClosedJunctionSwitchesTheKartThatEnters) {
    startRace();
    junction().openJunction = false;
    movePlayerToBranchStart(); // inside the volume: the physics notice switches the kart
    EXPECT_EQ(player().trackSpline.get(), &branch());
    EXPECT_TRUE(player().activeSplineHelper);
    EXPECT_FALSE(player().laneSwitchPossible);
    junction().onVolumeExit(playerCollider());
    EXPECT_EQ(player().trackSpline.get(), &branch());
}

TEST_F(ControllerTest, GlideLandingDistanceTakesTheFirstSampleNearTheGlideLineElseTheClosest) {
    // The player's fan glide: 20 units/s x 1 x 0.8 forward, 4 units/s down: a quarter unit of drop
    // per unit forward. The main track is a flat straight of 600 along +z, sampled every 600 / 14.
    player().glidingDefaultVelocity = 20.0f;
    player().glidingJumpAccelerationMultiplier = Curve::constant(1.0f);
    player().glidingGravity = 4.0f;
    struct Case {
        float startHeight;
        double distance;
    };
    const Case cases[] = {
        {10.0f, 600.0 / 14.0}, // 10 - 42.9 / 4 = -0.7: within 5 at the second sample
        {500.0f, 600.0},       // never within 5: the closest of the 15 is the last
        {-50.0f, 0.0},         // below the track: the closest is the first
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CartController::FindDistanceOnSplineDistanceHeightOffset(mainTrack(),
                                                                             {0.0f, c.startHeight, 0.0f}),
                    c.distance, 0.5)
            << c.startHeight;
    }
}

TEST_F(ControllerTest, ASwitchBeforeTheBranchBeginsWaitsForItsStartThenReanchors) {
    startRace();
    junction().openJunction = false;
    junction().onVolumeEnter(playerCollider()); // far before the branch's first point
    EXPECT_EQ(player().trackSpline.get(), &mainTrack());
    EXPECT_EQ(player().pendingTrackSpline(), &branch());
    const PathSample start = branch().evaluate(0.0);
    player().cart->SetPosition(start.position - start.forward * 3.0f + Vec3::up() * 0.5f);
    runFrames(1);
    EXPECT_EQ(player().trackSpline.get(), &mainTrack());

    // Past the start, 2 units right of the branch's line. The steering target, 0 on the main track,
    // is re-expressed on the branch: it keeps its distance from the kart (the lateral error on the
    // main track), so the kart neither swerves to the branch's centre nor stops moving sideways.
    ASSERT_NEAR(player().targetSteeringPosition, 0.0f, 1e-4f);
    const float lateralError = player().currentSteeringVelocity;
    ASSERT_GT(std::fabs(lateralError), 0.5f); // or keeping it could not be told from re-anchoring
    player().cart->SetPosition(start.position + start.forward * 1.0f + start.right * 2.0f +
                               Vec3::up() * 0.5f);
    runFrames(1);
    EXPECT_EQ(player().trackSpline.get(), &branch());
    EXPECT_EQ(player().pendingTrackSpline(), nullptr);
    EXPECT_TRUE(player().activeSplineHelper);
    // The kart has gone on moving sideways for the rest of the frame.
    EXPECT_NEAR(player().cartRelativeTrackPosition.x, 2.0f, 0.2f);
    EXPECT_NEAR(player().targetSteeringPosition, 2.0f + lateralError, 0.15f);
}

TEST_F(ControllerTest, NearTheEndOfABranchProgressIgnoresTheLandingTarget) {
    // The branch joins the main track again at 0.5: near its end the kart is about half-way, 0.5 / 1.25.
    // A landing target right under the kart would add up to (1 - 0 / 40) x 0.25 if it counted here.
    RacingUtilityController& utilities = population();
    utilities.totalTrackLengthPercent = 1.25f;
    utilities.distanceToLandingTarget = 40.0f;
    const Vec3 nearEnd = branch().evaluatePosition(0.995);
    utilities.landingTargetXZ = {nearEnd.x, nearEnd.z};
    parkPlayerAt(branch(), 0.995);
    runFrames(1);
    EXPECT_NEAR(player().trackProgress, 0.4f, 0.01f);
}

TEST_F(ControllerTest, JustPastTheLandingStretchProgressDoesNotDrop) {
    RacingUtilityController& utilities = population();
    utilities.totalTrackLengthPercent = 1.1f;
    utilities.distanceToLandingTarget = 60.0f;
    const Vec3 end = mainTrack().evaluatePosition(1.0);
    utilities.landingTargetXZ = {end.x, end.z + 60.0f};
    parkPlayerAt(mainTrack(), 0.9895);
    runFrames(1);
    const float before = player().trackProgress;
    parkPlayerAt(mainTrack(), 0.9905);
    runFrames(1);
    EXPECT_GT(player().trackProgress, before);
    EXPECT_NEAR(player().trackProgress, 0.9905f / 1.1f, 1e-4f); // still farther than the end is
}

} // namespace
} // namespace kr::test
