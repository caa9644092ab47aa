/*
 * Creates the objects that present a race and gives them their tuned values: fog, sun, camera rig
 * with speed lines, and lighting manager. The sun comes first because both the render settings and
 * the lighting manager refer to it. The rig and the input camera likewise exist before the race
 * camera, whose controller is given pointers to both.
 */
#include "content/models/PresentationManagers.h"

#include "landing/LandingMultiplierPopup.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "presentation/CameraController.h"
#include "presentation/LightingManager.h"
#include "presentation/SpeedParticleController.h"
#include "presentation/Utilities.h"

namespace kr {
namespace {

void authorCamera(CameraController& camera) {
    camera.cameraLead = 14.0f;
    camera.verticalPositionStrength = 0.55f;
    camera.positionSmoothing = 9.0f;
    camera.rotationSmoothing = 5.0f;
    camera.tiltStrength = 0.7f;
    camera.tiltSmoothing = 4.0f;
    camera.preGameOffset = {0.0f, 1.5f, -3.0f};
    camera.glidingOffset = {0.0f, 2.0f, -4.0f};
    camera.glidingJumpOffset = {0.0f, 2.5f, -3.5f};
    camera.postGameOffset = {0.0f, 3.0f, -6.0f};
    camera.flyingVerticalPositionStrength = 1.5f;
    camera.glidingPositionSmoothing = 4.0f;
    camera.glidingRotationSmoothing = 3.0f;
    camera.defaultFOV = 60;
    camera.speedFOV = 70;
    camera.feverFOV = 78;
    camera.fovSmoothing = 3.0f;
    camera.hitDuration = 0.35f;
    // The curve starts and ends at 1 and peaks at 1.12, so it finishes at the value it began with.
    camera.FOVHit = Curve{{0.0f, 1.0f, 0.0f, 0.0f}, {0.3f, 1.12f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
}

// Particles cover roughly 7.5 units (30 x 0.25) to 18 units (45 x 0.4) in a lifetime. The emitter
// is placed 16 units ahead of the camera, so only the fastest, longest-lived ones get as far as
// the lens.
ParticleEffectSettings speedLineSettings() {
    ParticleEffectSettings s;
    s.looping = true;
    s.ratePerSecond = 0.0f; // the controller drives it from the kart's speed
    s.startSpeedMin = 30.0f;
    s.startSpeedMax = 45.0f;
    s.lifetimeMin = 0.25f;
    s.lifetimeMax = 0.4f;
    s.startSizeMin = 0.04f;
    s.startSizeMax = 0.09f;
    s.spreadDegrees = 4.0f;
    s.emitRadius = 5.0f;
    // Local space keeps the lines moving with the camera instead of being left behind on the
    // track.
    s.worldSpace = false;
    s.additive = true;
    s.maxParticles = 200;
    // Alpha rises from 0 to 0.5 at 30% of the life and falls back to 0, so lines neither pop in
    // nor vanish abruptly.
    s.colorOverLife = Gradient::withAlpha(
        {{0.0f, Color(1, 1, 1, 0.0f)}, {0.3f, Color(1, 1, 1, 0.5f)}, {1.0f, Color(1, 1, 1, 0.0f)}});
    return s;
}

} // namespace

void buildPresentationManagers(Scene& scene) {
    // The landing popup sits below the wording; it praises with the presentation's words.
    LandingMultiplierPopup::wording = &Utilities::GetWordingText;

    // When a renderer was already added to the engine, as OffscreenRace does before loading the
    // scene, this finds that one. The reference lets the lines below change its settings directly.
    RenderSettings& render = scene.engine().ensureService<Renderer>().settings();
    render.fog.mode = FogMode::Linear;
    // Linear fog is half strength midway, at 195 units, and full at 320, well inside the race
    // camera's far plane of 900.
    render.fog.startDistance = 70.0f;
    render.fog.endDistance = 320.0f;

    SceneObject& sunObject = scene.createObject("Sun");
    sunObject.node().setEulerAngles({50.0f, -30.0f, 0.0f});
    Light& sun = sunObject.addComponent<Light>();
    render.sun = Ref<Light>(&sun);

    SceneObject& rig = scene.createObject("CameraRig");
    SceneObject& inputObject = scene.createObject("InputCamera");
    Camera& input = inputObject.addComponent<Camera>();
    scene.build(
        "RaceCamera",
        [&](SceneObject& cameraObject) {
            cameraObject.setTag(Camera::kMainCameraTag);
            // The position is relative to the rig, this object's parent: 5.2 up and 8.5 back,
            // pitched 17 degrees.
            cameraObject.node().setLocalPosition({0.0f, 5.2f, -8.5f});
            cameraObject.node().setLocalEulerAngles({17.0f, 0.0f, 0.0f});
            Camera& camera = cameraObject.addComponent<Camera>();
            camera.setClipPlanes(0.3f, 900.0f);
            CameraController& controller = cameraObject.addComponent<CameraController>();
            controller.rig = &rig;
            controller.sInputCamera = &input;
            authorCamera(controller);

            SceneObject& lines = cameraObject.scene().createObject("SpeedLines", &cameraObject.node());
            lines.node().setLocalPosition({0.0f, 0.0f, 16.0f});
            lines.node().setLocalEulerAngles({-90.0f, 0.0f, 0.0f}); // emit toward the camera
            lines.addComponent<ParticleEffect>(speedLineSettings());
            SpeedParticleController& speed = lines.addComponent<SpeedParticleController>();
            // The rate climbs from 0 to 10 over the first 1.0 of input and from 10 to 90 over the
            // next 0.6, so the lines mostly belong to high speed. At 90 per second and a life of
            // at most 0.4 s about 36 are alive, far below the cap of 200.
            speed.RateOverVelocity =
                Curve{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 10.0f, 0.0f, 60.0f}, {1.6f, 90.0f, 0.0f, 0.0f}};
            speed.RateOverVelocityMultiplier = 1.0f;
        },
        &rig.node());

    scene.build("Lighting", [&](SceneObject& object) {
        LightingManager& lighting = object.addComponent<LightingManager>();
        lighting.directionalLight = Ref<Light>(&sun);
        // All three gradients run from a light colour to a darker one in the same direction, so
        // one position along them picks a matching set. Reversing one alone would mix day and
        // night colours.
        lighting.directionalColor = Gradient::twoColors(Color::fromHex(0xFFF1D6), Color::fromHex(0x7486C8));
        lighting.fogColor = Gradient::twoColors(Color::fromHex(0xCFE3F2), Color::fromHex(0x1A2238));
        lighting.ambientColor = Gradient::twoColors(Color(0.50f, 0.52f, 0.58f), Color(0.24f, 0.26f, 0.40f));
    });
}

} // namespace kr
