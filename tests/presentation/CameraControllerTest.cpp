#include "PresentationFixture.h"

#include "carts/IInput.h"
#include "platform/input/Input.h"
#include "presentation/CameraController.h"

#include <cmath>

namespace kr::test {
namespace {

using CameraControllerTest = CameraFixture;

TEST_F(CameraControllerTest, PreGameTakesThePlayerPublishesTheCamerasAndStartsAtTheKart) {
    EXPECT_EQ(camera->target.get(), cart);
    EXPECT_EQ(camera->playerCartController(), player);
    EXPECT_EQ(CameraController::camera.get(), raceCamera);
    EXPECT_NE(CameraController::inputCamera.get(), nullptr);
    EXPECT_EQ(speedLines->cart.get(), cart);
    EXPECT_TRUE(near(camera->activeCameraOffset(), camera->preGameOffset));
    EXPECT_TRUE(camera->followsPlayer());
    // The rig starts 20 units along the track at (0, 0, 20), not where it was built (the origin),
    // and the first frame's one step eases it 6 / 60 of the way toward the kart's frame plus the
    // pre-game offset, (0, 3, 12): (0, 0.3, 19.2).
    EXPECT_TRUE(near(rig().position(), {0.0f, 0.3f, 19.2f}));
}

// Each phase of the race moves the follow point by its own offset, and the rig eases there at
// positionSmoothing: one step covers exactly positionSmoothing x dt of the way.
TEST_F(CameraControllerTest, OffsetsFollowTheGameState) {
    steps(240);
    EXPECT_TRUE(near(rig().position(), trackFramePosition() + camera->preGameOffset, 0.01f));

    GameState::SetGameState(EGameState::InGame);
    EXPECT_TRUE(near(camera->activeCameraOffset(), Vec3::zero()));
    const Vec3 before = rig().position();
    step();
    const Vec3 expected = Vec3::lerp(before, trackFramePosition(), camera->positionSmoothing * kStep);
    EXPECT_TRUE(near(rig().position(), expected));
    steps(240);
    EXPECT_TRUE(near(rig().position(), trackFramePosition(), 0.01f));

    GameState::SetGameState(EGameState::EndGame);
    EXPECT_TRUE(near(camera->activeCameraOffset(), camera->postGameOffset));
    steps(240);
    EXPECT_TRUE(near(rig().position(), trackFramePosition() + camera->postGameOffset, 0.01f));
}

TEST_F(CameraControllerTest, RacingFollowsAShareOfTheLateralOffset) {
    GameState::SetGameState(EGameState::InGame);
    body->setPosition(trackFramePosition() + Vec3(4.0f, 0.0f, 0.0f));
    player->cartRelativeTrackPosition = {4.0f, 0.0f, 0.0f};
    steps(300);
    const Vec3 frame = trackFramePosition();
    EXPECT_NEAR(rig().position().x, frame.x + 4.0f * camera->verticalPositionStrength, 0.02f);
}

TEST_F(CameraControllerTest, SpeedFieldOfViewChoosesFeverOverSpeedOverDefault) {
    struct Case {
        bool speed;
        bool fever;
        int expected;
    };
    for (const Case& c :
         {Case{true, true, 80}, Case{true, false, 70}, Case{false, true, 60}, Case{false, false, 60}}) {
        camera->SpeedFOV(c.speed, c.fever);
        EXPECT_EQ(camera->targetFOV(), c.expected) << "speed " << c.speed << " fever " << c.fever;
    }
}

TEST_F(CameraControllerTest, FieldOfViewEasesTowardTheTarget) {
    camera->SpeedFOV(true, false);
    const float before = raceCamera->fieldOfView();
    step();
    EXPECT_NEAR(raceCamera->fieldOfView(), mathf::lerp(before, 70.0f, camera->fovSmoothing * kStep), 1e-4f);
    steps(300);
    EXPECT_NEAR(raceCamera->fieldOfView(), 70.0f, 0.01f);
}

TEST(CameraFieldOfView, ATallerPhoneSeesTheRoadAsWideAsTheTunedScreen) {
    const auto horizontalHalfTan = [](float verticalDegrees, float aspect) {
        return std::tan(verticalDegrees * 3.14159265f / 360.0f) * aspect;
    };
    struct Case {
        const char* screen;
        float aspect;
    };
    for (const Case c :
         {Case{"9:16", 9.0f / 16.0f}, Case{"9:19.5", 9.0f / 19.5f}, Case{"9:21", 9.0f / 21.0f}}) {
        for (const float tuned : {60.0f, 75.0f}) {
            const float vertical = CameraController::FieldOfViewForAspect(tuned, c.aspect);
            EXPECT_NEAR(horizontalHalfTan(vertical, c.aspect), horizontalHalfTan(tuned, 9.0f / 16.0f), 1e-4f)
                << c.screen << " at " << tuned;
        }
    }
    // A tablet is wider than the tuned screen: it keeps the vertical angle, and a zero-sized window
    // keeps a finite one.
    EXPECT_EQ(CameraController::FieldOfViewForAspect(60.0f, 3.0f / 4.0f), 60.0f);
    EXPECT_EQ(CameraController::FieldOfViewForAspect(60.0f, 0.0f), 60.0f);
}

// After the first fever has ended, an ordinary boost asks for the default field of view.
TEST_F(CameraControllerTest, AfterTheFirstFeverAnOrdinaryBoostShowsTheDefaultFieldOfView) {
    PlayerCartController::EventOnFeverMode.invoke(true);
    camera->SpeedFOV(true, true);
    EXPECT_EQ(camera->targetFOV(), 80);
    PlayerCartController::EventOnFeverMode.invoke(false);
    camera->SpeedFOV(true, false);
    EXPECT_EQ(camera->targetFOV(), 60);
}

// The kart's own boosts reach the camera: a speed-up widens the view and its end restores it,
// except in fever, whose wide view outlasts the boost.
TEST_F(CameraControllerTest, ThePlayersBoostsDriveTheFieldOfView) {
    cart->isActive = true;
    cart->Boost(1.0f, 0.2f, false);
    step();
    EXPECT_EQ(camera->targetFOV(), 70);
    steps(20);
    EXPECT_EQ(camera->targetFOV(), 60);

    cart->Boost(0.0f, 0.2f, false); // a slow-down leaves the view alone
    step();
    EXPECT_EQ(camera->targetFOV(), 60);
    steps(20);

    player->feverModeActive = true;
    cart->Boost(1.0f, 0.2f, false);
    step();
    EXPECT_EQ(camera->targetFOV(), 80);
    steps(20);
    EXPECT_EQ(camera->targetFOV(), 80);
}

// A lane switch halves the turn rate for two seconds; a second switch inside that window restarts
// the window and still restores the rate from before the first.
TEST_F(CameraControllerTest, LaneSwitchHalvesTheTurnRateForTwoSeconds) {
    PlayerCartController::EventOnLaneSwitch.invoke();
    EXPECT_FLOAT_EQ(camera->rotationSmoothing, 2.0f);
    steps(60);
    PlayerCartController::EventOnLaneSwitch.invoke();
    EXPECT_FLOAT_EQ(camera->rotationSmoothing, 2.0f);
    steps(90); // 2.5 s after the first switch, 1.5 s after the second
    EXPECT_FLOAT_EQ(camera->rotationSmoothing, 2.0f);
    steps(40);
    EXPECT_FLOAT_EQ(camera->rotationSmoothing, 4.0f);
}

TEST_F(CameraControllerTest, FeverHandlerRewritesTheSpeedFieldOfView) {
    camera->SpeedFOV(true, false);
    EXPECT_EQ(camera->targetFOV(), 70);
    camera->OnFeverModeChanged(true);
    EXPECT_EQ(camera->speedFOV, 80);
    camera->OnFeverModeChanged(false);
    EXPECT_EQ(camera->speedFOV, 60);
    camera->SpeedFOV(true, false);
    EXPECT_EQ(camera->targetFOV(), 60);
}

// While the kart climbs in a glide the follow rate heads for twice the gliding rate, easing at 3 x dt.
TEST_F(CameraControllerTest, GlideFollowRateDoublesWhileRising) {
    struct Case {
        float verticalSpeed;
        float factor;
    };
    for (const Case& c : {Case{6.0f, 2.0f}, Case{0.0f, 1.0f}, Case{-4.0f, 1.0f}}) {
        player->isGliding = true;
        camera->Glide();
        EXPECT_FLOAT_EQ(camera->currentGlidingPositionSmoothing(), camera->positionSmoothing);
        body->setVelocity({0.0f, c.verticalSpeed, 0.0f});
        const float before = camera->currentGlidingPositionSmoothing();
        step();
        const float expected = mathf::lerp(before, camera->glidingPositionSmoothing * c.factor, 3.0f * kStep);
        EXPECT_NEAR(camera->currentGlidingPositionSmoothing(), expected, 1e-5f) << "vy " << c.verticalSpeed;
    }
}

TEST_F(CameraControllerTest, RollFollowsTheSteeringAndStopsWhileFlying) {
    player->currentSteeringVelocity = 2.0f;
    steps(200);
    EXPECT_NEAR(camera->currentTilt(), -2.0f * camera->tiltStrength, 0.01f);
    const float roll = mathf::deltaAngle(0.0f, rig().localEulerAngles().z);
    EXPECT_NEAR(roll, camera->currentTilt(), 0.05f);

    camera->ToggleGliding(true);
    const float frozen = camera->currentTilt();
    player->currentSteeringVelocity = -3.0f;
    steps(20);
    EXPECT_FLOAT_EQ(camera->currentTilt(), frozen);
}

TEST_F(CameraControllerTest, ToggleGlidingFalseChangesNothing) {
    camera->ToggleGliding(false);
    EXPECT_FALSE(camera->isFlying);
    EXPECT_TRUE(near(camera->activeCameraOffset(), camera->preGameOffset));
    camera->ToggleGliding(true);
    camera->ToggleGliding(false);
    EXPECT_TRUE(camera->isFlying);
    EXPECT_TRUE(near(camera->activeCameraOffset(), camera->glidingOffset));
}

TEST_F(CameraControllerTest, DeadPlayerFreezesTheRigAndStopsTheStreaksUntilRevived) {
    steps(10);
    streaks->play();
    camera->SpeedFOV(true, false);
    camera->SetPlayerDead(true);
    EXPECT_FALSE(streaks->isPlaying());
    const Vec3 frozenAt = rig().position();
    const float frozenFov = raceCamera->fieldOfView();
    body->setPosition(body->position() + Vec3(0.0f, 0.0f, 30.0f));
    steps(30);
    EXPECT_TRUE(near(rig().position(), frozenAt, 1e-6f));
    EXPECT_FLOAT_EQ(raceCamera->fieldOfView(), frozenFov);

    camera->SetPlayerDead(false);
    EXPECT_TRUE(streaks->isPlaying());
    EXPECT_TRUE(near(camera->activeCameraOffset(), Vec3::zero()));
    step();
    EXPECT_FALSE(near(rig().position(), frozenAt, 1e-4f));
}

// The kart code never calls the camera: it announces a knock-out and the speed upgrade.
TEST_F(CameraControllerTest, KartAnnouncementsReachTheCamera) {
    streaks->play();
    player->SetControllerDead();
    EXPECT_FALSE(streaks->isPlaying()) << "a knocked-out player freezes the camera";

    const float before = camera->positionSmoothing;
    PlayerCartController::EventOnSpeedUpgrade.invoke(1.2f);
    EXPECT_FLOAT_EQ(camera->positionSmoothing, before * 0.95f * 1.2f);
}

TEST_F(CameraControllerTest, FieldOfViewPunchFollowsTheCurveThenRestores) {
    SceneObject& owner = engine.scene().createObject("Collectible");
    Component& holder = owner.addComponent<Component>();
    const float start = raceCamera->fieldOfView();
    holder.startTask(camera->CameraBop());
    EXPECT_GT(raceCamera->fieldOfView(), start * 1.1f);
    for (int i = 0; i < 40; ++i) {
        engine.runFrame(kStep);
    }
    EXPECT_NEAR(raceCamera->fieldOfView(), start, 0.5f);
}

TEST_F(CameraControllerTest, LandingViewStopsFollowingAndFliesToTheLandingPoint) {
    steps(5);
    const Vec3 landing = body->position() + Vec3(0.0f, -2.0f, 20.0f);
    const Vec3 away = (rig().position() - landing).normalized();
    bool completed = false;
    camera->OnLandingPad(landing, [&] { completed = true; });
    EXPECT_FALSE(camera->followsPlayer());
    for (int i = 0; i < 90 && !completed; ++i) {
        engine.runFrame(kStep);
    }
    ASSERT_TRUE(completed);
    EXPECT_TRUE(near(rig().position(), landing + away * 9.0f + Vec3(0.0f, 2.66f, 0.0f), 0.01f));
    const Vec3 toLanding = (landing - rig().position()).normalized();
    EXPECT_GT(Vec3::dot(rig().forward(), toLanding), 0.999f);
    // Void mode: the rig stays put whatever the kart does.
    const Vec3 parked = rig().position();
    steps(10);
    EXPECT_TRUE(near(rig().position(), parked, 1e-6f));
}

TEST_F(CameraControllerTest, SteeringReadsTheInputCameraUntilTheControllerGoes) {
    // Turned round, the input camera sees a pointer right of centre on the world's -x side; the
    // default projection (no camera) puts it on +x.
    CameraController::inputCamera->node().setEulerAngles({0.0f, 180.0f, 0.0f});
    InputState state;
    state.pointer.position = {540.0f, 480.0f};
    Input::of(engine).setState(state);
    EXPECT_LT(IInput::positionWorld().x, 0.0f);

    camera->object().destroy();
    engine.runFrame(kStep);
    EXPECT_EQ(CameraController::camera.get(), nullptr);
    EXPECT_GT(IInput::positionWorld().x, 0.0f);
}

} // namespace
} // namespace kr::test
