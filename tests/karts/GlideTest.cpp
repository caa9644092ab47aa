#include "KartFixture.h"

#include "platform/physics/Contact.h"

#include <cmath>

namespace kr::test {
namespace {

// Glide tuning with round numbers: a fan jump of 0.5 s at 10 units/s up, then a sink of 4 units/s
// at 30 forward; the finish jump twice as high and long, then 6 units/s at 20 forward with the glider
// open and 18 with it shut.
KartContent glideKarts() {
    KartContent content = simpleKarts();
    GlideTuning& glide = content.glide;
    glide.glideJump = Curve::constant(1.0f);
    glide.glideJumpDuration = 0.5f;
    glide.glideJumpHeightMultiplier = 10.0f;
    glide.glidingGravity = 4.0f;
    glide.glidingDefaultVelocity = 30.0f;
    glide.glidingJumpAccelerationMultiplier = Curve::constant(1.0f);
    glide.glidingBoostVertical = Curve::constant(1.0f);
    glide.glidingBoostVerticalMultiplier = 20.0f;
    glide.flyingAcceleration = 20.0f;
    glide.glidingFinishGravity = 6.0f;
    glide.glidingFallingGravity = 18.0f;
    return content;
}

class GlideTest : public KartTest {
protected:
    void SetUp() override {
        KartTest::SetUp();
        buildRace(ScenarioLevel{}, glideKarts());
        startRace();
        runFrames(10);
    }

    // One frame with the pointer held or not (press and release edges follow from the change).
    void frameWithPointer(bool held) {
        pointer(0.0f, held);
        runFrames(1);
    }

    Contact contactWith(SceneObject& object) {
        Contact contact;
        contact.other = object.getComponentInChildren<Collider>();
        return contact;
    }
    SceneObject& mainTrackObject() { return mainTrack().object(); }
    SceneObject& offTrack(const std::string& tag) {
        SceneObject& object = scene().createObject("Ground " + tag);
        object.setTag(tag);
        object.setLayer(PhysicsLayers::OffTrack);
        object.node().setPosition({0.0f, -200.0f, 0.0f});
        object.addComponent<BoxCollider>(Vec3::one());
        return object;
    }
};

TEST_F(GlideTest, TheFinishGliderFollowsThePointerWhileAFanGliderStaysOpen) {
    struct Case {
        const char* name;
        bool isFinish;
        bool heldAtLaunch;
        bool openAtLaunch;
        // Open after each frame of the pointer: released, pressed, released, pressed.
        bool openAfter[4];
    };
    const Case cases[] = {
        {"finish glide, pointer up at launch", true, false, false, {false, true, false, true}},
        {"finish glide, pointer held at launch", true, true, true, {false, true, false, true}},
        {"fan glide", false, false, true, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        pointer(0.0f, c.heldAtLaunch);
        runFrames(1);
        player().Glide(c.isFinish);
        EXPECT_TRUE(player().isGliding);
        EXPECT_EQ(player().gliderOpened(), c.openAtLaunch);
        const bool pointerHeld[4] = {false, true, false, true};
        for (int i = 0; i < 4; ++i) {
            frameWithPointer(pointerHeld[i]);
            EXPECT_EQ(player().gliderOpened(), c.openAfter[i]) << "after frame " << i;
        }
    }
}

TEST_F(GlideTest, TheFinishGlideStartsOnceAtTheEndOfTheJumpWithItsDescentSlope) {
    std::vector<float> slopes;
    player().OnFinishGlideStart.add([&slopes](float slope) { slopes.push_back(slope); });
    pointer(0.0f, true);
    runFrames(1);
    player().Glide(true);
    // The finish jump lasts 0.5 s x 20 / 10 = 1 s, climbing at 20 units/s.
    runFrames(30);
    EXPECT_TRUE(slopes.empty());
    EXPECT_NEAR(player().cart->body->velocity().y, 20.0f, 1e-3f);
    runFrames(40);
    ASSERT_EQ(slopes.size(), 1u);
    EXPECT_FLOAT_EQ(slopes[0], -6.0f / std::sqrt(6.0f * 6.0f + 20.0f * 20.0f));
    // Glider open: the sink stays at the finish glide's 6 units/s.
    EXPECT_NEAR(player().cart->body->velocity().y, -6.0f, 1e-3f);
    EXPECT_TRUE(player().isGliding);

    // Shut, it eases toward 18 units/s at rate 3 per second: a second later, 18 - 12 e^-3 or so.
    pointer(0.0f, false);
    runFrames(60);
    EXPECT_LT(player().cart->body->velocity().y, -16.0f);
    EXPECT_EQ(slopes.size(), 1u);

    // A fan glide never announces the finish.
    restart();
    player().OnFinishGlideStart.add([&slopes](float slope) { slopes.push_back(slope); });
    player().Glide(false);
    runFrames(60);
    EXPECT_EQ(slopes.size(), 1u);
}

TEST_F(GlideTest, ATrackContactEndsTheGlideOnlyOnceItHasLeftTheLaunchRamp) {
    struct Case {
        int framesGliding;
        bool stillGliding;
    };
    // 0.25 s is 15 frames.
    for (const Case c : {Case{5, true}, Case{13, true}, Case{17, false}, Case{25, false}}) {
        SCOPED_TRACE(c.framesGliding);
        restart();
        player().Glide(false);
        runFrames(c.framesGliding - 1);
        player().OnTrackCollisionEnter(contactWith(mainTrackObject()));
        EXPECT_EQ(player().isGliding, c.stillGliding);
        EXPECT_TRUE(player().isActive);
    }
}

TEST_F(GlideTest, ABumpFromAnotherKartLeavesTheGlideRunning) {
    // Karts thrown by the same fan touch mid-air. Had the bump ended the glide, the kart would be
    // left metres above the track, keeping the bump's upward push, with nothing steering it down.
    for (const int layer : {PhysicsLayers::Cart, PhysicsLayers::OutOfRace}) {
        SCOPED_TRACE(layer);
        restart();
        player().Glide(false);
        runFrames(40); // past the launch-ramp guard and the jump: sinking
        SceneObject& kart = scene().createObject("Other kart");
        kart.setLayer(layer);
        kart.node().setPosition({0.0f, -200.0f, 0.0f});
        kart.addComponent<BoxCollider>(Vec3::one());
        player().OnTrackCollisionEnter(contactWith(kart));
        EXPECT_TRUE(player().isGliding);
        EXPECT_TRUE(player().isActive);
        runFrames(1);
        EXPECT_NEAR(player().cart->body->velocity().y, -4.0f, 1e-3f); // still the glide's own sink
    }
}

TEST_F(GlideTest, AFanGlideComesBackDownOntoTheTrackAndDrivesOn) {
    const float before = player().trackProgress;
    player().Glide(false);
    // Up for 0.5 s at 10 units/s, then down at 4: back on the track after about 1.75 s.
    runFrames(60);
    EXPECT_TRUE(player().isGliding);
    EXPECT_GT(player().cart->body->position().y, 1.0f);
    runFrames(90);
    EXPECT_FALSE(player().isGliding);
    EXPECT_FALSE(player().gliderOpened());
    EXPECT_TRUE(player().isActive);
    EXPECT_EQ(GameState::currentGameState, EGameState::InGame);
    runFrames(30);
    EXPECT_GT(player().trackProgress, before);
    EXPECT_NEAR(player().cart->body->velocity().z, 20.0f, 1.0f); // cruising again
}

TEST_F(GlideTest, AKartBumpedInTheAirOverABranchLeavesTheGlideToLandOnTheBranch) {
    // The branch runs 18 units left of the main track. Ended by the bump, the glide would leave the
    // kart following the main track it set at the launch, and its steering would drag it sideways
    // off the branch.
    TearDown();
    KartTest::SetUp();
    ScenarioLevel level;
    level.branch = true;
    level.branchFrom = 0.3;
    level.branchTo = 0.6;
    buildRace(level, glideKarts());
    startRace();
    SplinePath& branch = *scene().findObject("Branch")->getComponent<SplinePath>();
    const PathSample start = branch.evaluate(0.3);
    player().SetActiveTrackSpline(&branch);
    player().cart->SetPosition(start.position + Vec3::up() * 0.5f);
    runFrames(5);
    ASSERT_EQ(player().trackSpline.get(), &branch);
    SceneObject& kart = scene().createObject("Bumping kart");
    kart.setLayer(PhysicsLayers::Cart);
    kart.node().setPosition({0.0f, -200.0f, 0.0f});
    kart.addComponent<BoxCollider>(Vec3::one());

    player().Glide(false);
    runFrames(30); // past the launch ramp, still climbing
    player().OnTrackCollisionEnter(contactWith(kart));
    EXPECT_TRUE(player().isGliding);
    runFrames(150);
    EXPECT_FALSE(player().isGliding);
    EXPECT_EQ(player().trackSpline.get(), &branch);
    const Vec3 at = player().cart->body->position();
    const PathSample on = branch.project(at);
    EXPECT_GT(on.percent, 0.4);
    EXPECT_LT(std::fabs(Vec3::dot(at - on.position, on.right)), 6.0f) << "off the branch (12 wide)";
}

TEST_F(GlideTest, OffTrackGroundKnocksTheGlidingPlayerOutUnlessItIsLegal) {
    player().Glide(false);
    runFrames(20);
    player().OnTrackCollisionEnter(contactWith(offTrack("OfftrackLegal")));
    EXPECT_TRUE(player().isActive);
    EXPECT_FALSE(player().isGliding); // past the ramp guard, the legal ground ends the glide
    EXPECT_EQ(GameState::currentGameState, EGameState::InGame);

    player().Glide(false);
    runFrames(5);
    player().OnTrackCollisionEnter(contactWith(offTrack("Untagged")));
    EXPECT_FALSE(player().isActive);
    EXPECT_FALSE(player().isGliding);
    EXPECT_EQ(GameState::currentGameState, EGameState::EndGame);
    EXPECT_FALSE(GameState::Instance()->postGameSuccess);
}

TEST_F(GlideTest, AFanDoesNothingWhileGlidingOrWhileTheControllerRests) {
    player().Glide(false);
    runFrames(20);
    const float elapsed = player().glidingTimeElapsed;
    ASSERT_GT(elapsed, 0.3f);
    player().Glide(false);
    runFrames(1);
    EXPECT_GE(player().glidingTimeElapsed, elapsed);

    // Parked after its landing (or waiting at the start), a kart stays on the ground.
    restart();
    player().SetControllerActive(false);
    player().Glide(false);
    EXPECT_FALSE(player().isGliding);
    EXPECT_FALSE(player().gliderOpened());
}

} // namespace
} // namespace kr::test
