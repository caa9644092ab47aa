/*
 * Pins the camera's mapping between world space and the screen by comparing it with hand-computed
 * points, its own inverse, its matrices and its picking rays. Each test starts with a fresh engine
 * whose renderer reports a 540 x 960 output, then adds the cameras it needs. Screen points carry
 * pixels in x and y, with y growing upwards, and view depth in z. The last tests cover where the
 * pixel size comes from, which camera counts as the main one, and how out-of-range settings are
 * absorbed.
 */
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kr {
namespace {

constexpr float kTolerance = 1e-3f;

// The tolerance applies to each component by itself, not to the distance between the points, so a
// failure shows which axis is off.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    // The cameras here are given no pixel size of their own, so this output size is what they
    // project to: centre (270, 480), aspect 0.5625. The literals in the tests depend on it.
    void SetUp() override { engine_.addService<Renderer>().setOutputSize(540, 960); }

    Camera& addCamera(const std::string& name = "Camera", const Vec3& position = Vec3::zero(),
                      const Quat& rotation = Quat::identity()) {
        SceneObject& o = engine_.scene().createObject(name);
        o.node().setPositionAndRotation(position, rotation);
        return o.addComponent<Camera>();
    }

    Engine engine_;
};

TEST_F(CameraTest, AxesLandWhereTheWorldConventionsSay) {
    Camera& camera = addCamera();
    expectNear(camera.worldToScreenPoint({0, 0, 10}), {270, 480, 10});
    const Vec3 right = camera.worldToScreenPoint({1, 0, 10});
    EXPECT_GT(right.x, 270.0f);
    EXPECT_NEAR(right.y, 480.0f, kTolerance);
    const Vec3 up = camera.worldToScreenPoint({0, 1, 10});
    EXPECT_GT(up.y, 480.0f);
    EXPECT_NEAR(up.x, 270.0f, kTolerance);
    // The sign of z is the only sign that a point lies behind the camera, so callers have to check
    // it before using x and y.
    EXPECT_LT(camera.worldToScreenPoint({0, 0, -10}).z, 0.0f) << "behind the camera has negative depth";
}

TEST_F(CameraTest, FieldOfViewIsVerticalAndSpansTheScreen) {
    Camera& camera = addCamera();
    for (const float fov : {30.0f, 60.0f, 90.0f}) {
        camera.setFieldOfView(fov);
        // At 90 degrees the half angle is 45, so at depth 10 the top edge is 10 units up and the
        // side edge 10 * 540 / 960 = 5.625 units across.
        const float half = fov * 0.5f * mathf::kDegToRad;
        // A point on the upper edge of the view cone lands on the top row.
        EXPECT_NEAR(camera.worldToScreenPoint({0, std::tan(half) * 10, 10}).y, 960.0f, 0.01f) << fov;
        // The horizontal extent follows the aspect.
        EXPECT_NEAR(camera.worldToScreenPoint({std::tan(half) * 10 * 540.0f / 960.0f, 0, 10}).x, 540.0f,
                    0.01f);
    }
}

// World to screen and back, then the reverse, from a camera that is moved and turned on all three
// axes so that a swapped or mirrored axis can't cancel out. The first tolerance is in world units;
// the second, looser one is mostly in pixels.
TEST_F(CameraTest, ScreenAndWorldPointsRoundTripFromAnyPose) {
    Camera& camera = addCamera("Camera", {3, 2, -7}, Quat::euler(20, -35, 10));
    camera.setFieldOfView(55);
    for (const Vec3& world : {Vec3{3, 2, 5}, Vec3{-4, 6, 12}, Vec3{10, -3, 30}, Vec3{3.5f, 2.2f, -6.4f}}) {
        const Vec3 screen = camera.worldToScreenPoint(world);
        ASSERT_GT(screen.z, 0.0f);
        expectNear(camera.screenToWorldPoint(screen), world, 2e-3f);
    }
    // The first two points are opposite corners of the screen, where an error in scale or aspect
    // shows most.
    for (const Vec3& screen : {Vec3{0, 0, 1}, Vec3{540, 960, 50}, Vec3{100, 700, 3.5f}}) {
        expectNear(camera.worldToScreenPoint(camera.screenToWorldPoint(screen)), screen, 2e-2f);
    }
}

TEST_F(CameraTest, ProjectionMatricesAgreeWithTheScreenMapping) {
    // Guards Mat4::perspective and Mat4::view against the camera's direct formulas: both feed
    // the GPU, and the game's touch input goes through the direct ones.
    Camera& camera = addCamera("Camera", {1, 4, -6}, Quat::euler(15, 25, -5));
    const Mat4 viewProjection = camera.viewProjectionMatrix();
    for (const Vec3& world : {Vec3{0, 0, 0}, Vec3{2, 5, 8}, Vec3{-3, 1, 20}}) {
        float w = 0.0f;
        const Vec3 ndc = viewProjection.transformPointProjective(world, &w);
        const Vec3 screen = camera.worldToScreenPoint(world);
        // Normalised coordinates run from -1 to 1, so halving and adding 0.5 gives a share of the
        // screen: 0 becomes 0.5, which is pixel 270 of 540.
        EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 540.0f, screen.x, 0.05f);
        EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 960.0f, screen.y, 0.05f);
        EXPECT_NEAR(w, screen.z, 1e-3f) << "clip w is the view depth";
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
    }
}

TEST_F(CameraTest, RayStartsOnTheNearPlaneAndPassesThroughTheScreenPoint) {
    Camera& camera = addCamera("Camera", {0, 3, -5}, Quat::euler(10, 30, 0));
    const Camera::Ray centre = camera.screenPointToRay({270, 480});
    expectNear(centre.direction, camera.node().forward());
    expectNear(centre.origin, camera.node().position() + camera.node().forward() * camera.nearClip());
    const Camera::Ray corner = camera.screenPointToRay({20, 900});
    EXPECT_NEAR(corner.direction.length(), 1.0f, 1e-5f);
    // The 25 is depth along the view axis, not distance along the ray. Away from the centre the
    // two differ, so the target comes from the inverse mapping and not from origin + direction *
    // 25.
    const Vec3 target = camera.screenToWorldPoint({20, 900, 25});
    const Vec3 toTarget = (target - corner.origin).normalized();
    expectNear(toTarget, corner.direction);
}

TEST_F(CameraTest, PixelSizeComesFromTheCameraThenTheRenderer) {
    Camera& camera = addCamera();
    EXPECT_EQ(camera.pixelWidth(), 540);
    EXPECT_EQ(camera.pixelHeight(), 960);
    // The camera is left alone here, so the new height shows that it asks the renderer each time
    // until it is given a size of its own.
    engine_.service<Renderer>()->setOutputSize(1080, 1920);
    EXPECT_EQ(camera.pixelHeight(), 1920);
    camera.setPixelSize(200, 100);
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
    expectNear(camera.worldToScreenPoint({0, 0, 4}), {100, 50, 4});
}

// Relies on the fixture's new engine: the first check needs a world without cameras. Deactivating
// the object and disabling the component both take a camera out of the choice.
TEST_F(CameraTest, MainIsTheFirstLiveTaggedCameraElseTheFirstLiveOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& plain = addCamera("Plain");
    EXPECT_EQ(Camera::main(), &plain);
    Camera& tagged = addCamera("Tagged");
    tagged.object().setTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.object().setActive(false);
    EXPECT_EQ(Camera::main(), &plain);
    plain.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, NonsenseSettingsAreKeptSane) {
    Camera& camera = addCamera();
    camera.setFieldOfView(NAN);
    // Nothing set the angle before, so 60 is what an untouched camera reports and NaN has left no
    // trace.
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 60.0f);
    camera.setFieldOfView(500);
    EXPECT_LE(camera.fieldOfView(), 179.0f);
    camera.setClipPlanes(-1, -5);
    EXPECT_GT(camera.nearClip(), 0.0f);
    EXPECT_GT(camera.farClip(), camera.nearClip());
    camera.setPixelSize(0, -3);
    // A zero width or height would otherwise reach the aspect division and turn screen positions
    // into infinity or NaN.
    EXPECT_TRUE(std::isfinite(camera.worldToScreenPoint({0, 0, 1}).x));
}

} // namespace
} // namespace kr
