/*
 * Sets up a small race scene in which camera behaviour can be tested frame by frame. The
 * constructor redirects saved data to a temporary folder, clears static state, builds track, kart
 * and camera rig, wires them together and runs one frame. Tests then change the kart or the game
 * state, advance with step() or steps(), and read the rig, the race camera or the speed lines. The
 * destructor undoes the static changes so that the next test starts fresh.
 */
#pragma once

#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "core/GameState.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/TempFolder.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "presentation/CameraController.h"
#include "presentation/SpeedParticleController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kr::test {

constexpr float kStep = 1.0f / 60.0f;

// Compares the straight-line distance between the two points, not each axis, and a distance equal
// to the tolerance still passes.
inline ::testing::AssertionResult near(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    if ((a - b).length() <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// A race scene cut down to what the camera looks at: GameState, a straight track along +z, the
// player's kart (no gravity, so it stays where a test puts it) and the camera rig with its speed
// lines. The first frame enters PreGame, which hands the kart to the camera.
class CameraFixture : public ::testing::Test {
protected:
    CameraFixture() {
        // The data folder is switched before the store's instance is dropped, so whatever opens
        // the store next finds the temporary folder in place.
        DataFolder::set(folder.path());
        KeyValueStore::resetInstanceForTests();
        GameState::ResetProcessWideState();

        Scene& scene = engine.scene();
        scene.createObject("GameState").addComponent<GameState>();

        SceneObject& trackObject = scene.createObject("Track");
        track = &trackObject.addComponent<SplinePath>();
        std::vector<SplinePoint> points;
        // Five points 100 apart give a straight centre line from z = 0 to z = 400 at x = 0, so
        // sideways and vertical offsets of the camera can be read directly from its coordinates.
        for (int i = 0; i <= 4; ++i) {
            points.push_back(
                SplinePoint{Vec3(0.0f, 0.0f, static_cast<float>(i) * 100.0f), 14.0f, Vec3::up()});
        }
        track->setPoints(points);

        scene.build("PlayerKart", [this](SceneObject& root) {
            body = &root.addComponent<PhysicsBody>();
            body->setUseGravity(false);
            SceneObject& visuals = root.scene().createObject("CartVisuals", &root.node());
            cart = &root.addComponent<Cart>();
            cart->body = body;
            cart->cartVisuals = &visuals;
            cart->acceleration = 30.0f;
            SceneObject& frame = root.scene().createObject("TrackFrame", &root.node());
            player = &root.addComponent<PlayerCartController>();
            player->t = &frame;
            player->startDistance = 20.0f;
        });
        // These links must be in place before the frame at the end of the constructor, which is
        // when the kart is handed to the camera.
        player->trackSpline = track;
        player->cart = cart;

        // The rig and the input camera are created first because the callback below stores
        // pointers to them, and the rig's node becomes the race camera's parent.
        SceneObject& rigObject = scene.createObject("Rig");
        SceneObject& inputObject = scene.createObject("InputCamera");
        Camera& input = inputObject.addComponent<Camera>();
        scene.build(
            "RaceCamera",
            [&](SceneObject& cameraObject) {
                cameraObject.setTag(Camera::kMainCameraTag);
                raceCamera = &cameraObject.addComponent<Camera>();
                camera = &cameraObject.addComponent<CameraController>();
                camera->rig = &rigObject;
                camera->sInputCamera = &input;
                camera->cameraLead = 10.0f;
                camera->verticalPositionStrength = 0.5f;
                camera->positionSmoothing = 6.0f;
                camera->rotationSmoothing = 4.0f;
                camera->tiltStrength = 2.0f;
                camera->tiltSmoothing = 5.0f;
                // The four offsets differ in height and distance, so a test can tell from the
                // camera's position which one is in use.
                camera->preGameOffset = {0.0f, 3.0f, -8.0f};
                camera->glidingOffset = {0.0f, 4.0f, -10.0f};
                camera->glidingJumpOffset = {0.0f, 5.0f, -12.0f};
                camera->postGameOffset = {2.0f, 6.0f, -14.0f};
                camera->flyingVerticalPositionStrength = 1.0f;
                camera->glidingPositionSmoothing = 3.0f;
                camera->glidingRotationSmoothing = 2.0f;
                // Three distinct fields of view let a test tell normal, speed and fever apart by
                // the value the camera settles on.
                camera->defaultFOV = 60;
                camera->speedFOV = 70;
                camera->feverFOV = 80;
                camera->fovSmoothing = 4.0f;
                camera->hitDuration = 0.5f;
                // Falls in a straight line from 1.2 at time 0 to 1.0 at time 1, passing 1.1
                // halfway.
                camera->FOVHit = Curve::linear(0.0f, 1.2f, 1.0f, 1.0f);
                SceneObject& lines = cameraObject.scene().createObject("SpeedLines", &cameraObject.node());
                streaks = &lines.addComponent<ParticleEffect>();
                speedLines = &lines.addComponent<SpeedParticleController>();
            },
            &rigObject.node());
        engine.runFrame(kStep);
    }

    // This body runs before the members are destroyed, so the data folder is switched back while
    // the temporary one still exists.
    ~CameraFixture() override {
        GameState::ResetProcessWideState();
        KeyValueStore::resetInstanceForTests();
        DataFolder::set({});
    }

    // One frame that runs exactly one physics step.
    void step() {
        const uint64_t before = engine.time().physicsStepCount();
        engine.runFrame(kStep);
        // A fatal assertion leaves only the function it stands in, which must return void. After a
        // failure here, steps() carries on with its next call and the test is still marked as
        // failed.
        ASSERT_EQ(engine.time().physicsStepCount(), before + 1);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            step();
        }
    }
    SceneNode& rig() { return camera->rig->node(); }
    // Where the racing follow point is for a kart on the centre line.
    Vec3 trackFramePosition() { return player->t->node().position(); }

    // Declared before the engine and therefore destroyed after it, so the folder is still there
    // while the scene is torn down.
    TempFolder folder;
    Engine engine;
    // From here on the pointers do not own anything: the objects belong to the engine's scene, and
    // a pointer is valid only until its object is destroyed.
    SplinePath* track = nullptr;
    PhysicsBody* body = nullptr;
    Cart* cart = nullptr;
    PlayerCartController* player = nullptr;
    Camera* raceCamera = nullptr;
    CameraController* camera = nullptr;
    ParticleEffect* streaks = nullptr;
    SpeedParticleController* speedLines = nullptr;
};

} // namespace kr::test
