#include "KartFixture.h"

#include "platform/ui/UiCanvas.h"

#include <cmath>

namespace kr::test {
namespace {

class PlayerSteeringTest : public KartTest {
protected:
    // A straight along +z (flat, so every step the kart moves exactly by the velocity it was given),
    // with a branch on the left from z = 180 on. The open junction's zone reaches 8 units before the
    // branch's first point, so a switch made there waits on the main track for the branch to begin.
    void SetUp() override {
        KartTest::SetUp();
        ScenarioLevel level;
        level.branch = true;
        buildRace(level, simpleKarts());
        startRace();
    }

    void placePlayer(float z) {
        player().cart->SetPosition({0.0f, 0.6f, z});
        runFrames(2); // settled on the surface
    }
    // The kart's sideways speed in the frame of the track it followed in the last step.
    float lateralSpeed() {
        return Vec3::dot(player().cart->body->velocity(), player().activeTrackSample.right);
    }
    SplinePath& branch() { return *scene().findObject("Branch")->getComponent<SplinePath>(); }
};

TEST_F(PlayerSteeringTest, TheSidewaysCorrectionOfAStepUsesTheKartsOffsetAtThatStep) {
    // A large error (target -5 from the centre line) makes the kart cross fast, so an offset read a
    // step late is off by a third of a unit and the correction by well over 1 unit/s. Long frames
    // run several steps, each of which must read its own offset.
    placePlayer(100.0f);
    pointer(0.0f, true);
    runFrames(1);
    pointer(-1.0f, true);
    runFrames(1);
    ASSERT_FLOAT_EQ(player().targetSteeringPosition, -5.0f);
    const float step = engine().time().physicsStepSeconds();
    const double frames[] = {kFrame, kFrame, kFrame * 3.0, kFrame, kFrame * 2.0, kFrame};
    for (const double frame : frames) {
        runFrames(1, frame);
        const Vec3 velocity = player().cart->body->velocity();
        // Where the kart stood when its last step set this velocity.
        const Vec3 stepStart = player().cart->body->position() - velocity * step;
        const PathSample on = mainTrack().project(stepStart, 0.0, 1.0);
        const float offset = Vec3::dot(stepStart - on.position, on.right);
        EXPECT_NEAR(lateralSpeed(), player().steeringAmount * (-5.0f - offset), 0.05f)
            << "frame of " << frame * 60.0 << " steps, offset " << offset;
    }
}

TEST_F(PlayerSteeringTest, ADragThatBeganOnAButtonDoesNotSteer) {
    // A 200x200 pixel button on the screen's centre (the 540x960 window scales the canvas by half).
    UiCanvas canvas;
    canvas.attach(Input::of(engine()));
    UiRect& rect = canvas.root().addChild("button");
    rect.sizeDelta = {400.0f, 400.0f};
    int clicks = 0;
    rect.button().onClick += [&clicks] { ++clicks; };
    // The window hands each frame's input to the input service as a whole.
    const auto drag = [this](float worldX, bool held) {
        pointer(worldX, held);
        Input::of(engine()).setState(input());
        runFrames(1);
    };
    placePlayer(100.0f);
    drag(0.0f, true);
    drag(-1.0f, true);
    drag(-1.0f, true);
    EXPECT_FLOAT_EQ(player().targetSteeringPosition, 0.0f);
    drag(0.0f, true);
    drag(0.0f, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(player().targetSteeringPosition, 0.0f);

    // The same drag begun beside the button steers.
    drag(0.2f, true);
    drag(-0.8f, true);
    EXPECT_FLOAT_EQ(player().targetSteeringPosition, -5.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PlayerSteeringTest, ALaneSwitchKeepsTheSidewaysMotionUntilAndAfterTheBranchIsTakenOver) {
    // The kart approaches the junction holding a drag slightly left of the centre line and drags
    // steadily further left from the zone entry on: the switch comes a few frames into the zone, the
    // take-over of the branch at its first point about 18 frames later. Between two steps the
    // sideways speed changes by about 0.6 units/s here, apart from the switch's own one-frame ease;
    // a target reset onto the kart would stop it.
    placePlayer(160.0f);
    pointer(0.0f, true);
    runFrames(1);
    float finger = -0.2f; // target -1.2, inside the middle third
    pointer(finger, true);
    runFrames(30);
    bool inZone = false;
    int switchFrame = -1;
    int takeOverFrame = -1;
    float previous = lateralSpeed();
    for (int frame = 0; frame < 60 && (takeOverFrame < 0 || frame < takeOverFrame + 10); ++frame) {
        inZone = inZone || player().laneSwitchPossible;
        if (inZone) {
            finger -= 0.02f;
        }
        pointer(finger, true);
        const bool wasOnMain = player().trackSpline.get() == &mainTrack();
        runFrames(1);
        if (switchFrame < 0 && player().pendingTrackSpline() == &branch()) {
            switchFrame = frame;
        }
        if (wasOnMain && player().trackSpline.get() == &branch()) {
            takeOverFrame = frame;
            EXPECT_LT(previous, -3.0f) << "the kart was moving sideways when the branch was taken over";
        }
        if (switchFrame >= 0 && frame == switchFrame + 1) {
            // The switch (at the end of its frame) eases the target in halfway for one frame
            // (x + v/2, then x + v): the next frame's sideways motion dips, and must not stop.
            EXPECT_LT(lateralSpeed(), 0.4f * previous) << "the switch stopped the sideways motion";
        } else if (switchFrame < 0 || frame != switchFrame + 2) {
            EXPECT_NEAR(lateralSpeed(), previous, 1.0f)
                << "frame " << frame << ", switch at " << switchFrame << ", take-over at " << takeOverFrame;
        }
        previous = lateralSpeed();
    }
    EXPECT_GE(switchFrame, 0);
    EXPECT_GT(takeOverFrame, switchFrame + 5) << "the switch is meant to wait for the branch's start";
}

} // namespace
} // namespace kr::test
