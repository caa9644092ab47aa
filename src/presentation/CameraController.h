#pragma once

#include "core/IRaceCamera.h"
#include "core/SingletonMB.h"
#include "platform/math/Curve.h"
#include "platform/math/Vec3.h"
#include "platform/scene/FrameTask.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TaskHandle.h"

#include <functional>

namespace kr {

class Camera;
class Cart;
class PlayerCartController;
class SceneObject;

// Moves the race camera. The camera object carries this controller and hangs below `rig`; every
// physics step the rig follows the player's kart along the track (look-ahead, lateral follow, a
// roll into the steering, offsets per phase of the race) and the field of view eases toward the one
// the boosts ask for. On a landing pad the rig stops following and flies to a fixed view.
//
// Scene layout it expects: Rig -> this camera object -> (speed-line effect, ...).
class CameraController : public SingletonMB<CameraController>, public IRaceCamera {
public:
    using SingletonMB<CameraController>::Instance; // both bases have one; the typed one wins
    static constexpr const char* kTypeName = "CameraController";
    using DoAction = std::function<void()>;

    // The race camera (this object's) and the camera that turns touches into world points; both are
    // published in onCreate and read by the HUD, the items and the steering.
    inline static Ref<Camera> camera;
    inline static Ref<Camera> inputCamera;

    // Authored.
    Ref<Camera> sInputCamera;
    Ref<SceneObject> rig;
    float cameraLead = 0.0f;               // world units ahead along the track
    float verticalPositionStrength = 0.0f; // share of the kart's lateral offset followed while racing
    float positionSmoothing = 0.0f;        // per second
    float rotationSmoothing = 0.0f;        // per second
    float tiltStrength = 0.0f;             // degrees of roll per unit of steering error
    float tiltSmoothing = 0.0f;            // per second
    Vec3 preGameOffset;                    // world offset in PreGame
    Vec3 glidingOffset;                    // kart-relative, while flying
    Vec3 glidingJumpOffset;                // kart-relative, while the player glides
    Vec3 postGameOffset;                   // world offset from EndGame on; kart-relative once finished
    float flyingVerticalPositionStrength = 0.0f;
    float glidingPositionSmoothing = 0.0f; // per second
    float glidingRotationSmoothing = 0.0f; // per second
    Curve FOVHit;                          // field-of-view factor over normalised punch time
    float hitDuration = 0.0f;              // seconds
    int defaultFOV = 60;                   // degrees
    int speedFOV = 60;
    int feverFOV = 60;
    float fovSmoothing = 0.0f; // per second

    // Set by the game.
    Ref<Cart> target;
    bool isFlying = false;
    bool playerFinished = false;

    CameraController();

    // The authored fields of view are vertical and were tuned on a 9:16 portrait screen. A taller
    // phone (9:19.5, 9:21) would see less of the road's width at the same vertical angle, so the
    // vertical angle grows until the view is as wide as the tuned one; a wider screen (a tablet)
    // keeps the vertical angle and simply sees more at the sides.
    static constexpr float kTunedAspect = 9.0f / 16.0f;
    static float FieldOfViewForAspect(float verticalDegrees, float aspect);

    void onCreate() override;
    void onBegin() override;
    void onPhysicsStep() override;

    void SetModeNormal();
    void SetModeVoid();
    void SetPlayerDead(bool dead);
    void SpeedFOV(bool speedActive, bool _isFever);
    void Glide() override;
    void ToggleGliding(bool active) override;
    // The field-of-view punch; the caller runs it on its own object: owner.startTask(cam->CameraBop()).
    FrameTask CameraBop() override;
    void OnLandingPad(const Vec3& _PlayerPos, std::function<void()> _OnComplete) override;
    void SetPlayerFinished(bool finished) override { playerFinished = finished; }
    Vec3 WorldToScreenPoint(const Vec3& world) const override;
    float Aspect() const override;
    Vec2 ScreenSize() const override;

    // Read-only views of the private state, for the kart body, the HUD and tests.
    const Vec3& activeCameraOffset() const { return activeCameraOffset_; }
    int targetFOV() const { return targetFOV_; }
    void setTargetFOV(int degrees) { targetFOV_ = degrees; }
    float currentTilt() const { return currentTilt_; }
    bool isPlayerDead() const { return isPlayerDead_; }
    float currentGlidingPositionSmoothing() const { return currentGlidingPositionSmoothing_; }
    float currentRotationSmoothing() const { return currentRotationSmoothing_; }
    bool followsPlayer() const { return followsPlayer_; }
    PlayerCartController* playerCartController() const;
    // The player's fever-mode list calls this: from the first fever on, an ordinary boost no longer
    // widens the view past the default.
    void OnFeverModeChanged(bool fever);
    // The player jumped to a junction's branch: the view turns after it at half the rate for a while.
    void OnLaneSwitch();
    static constexpr float kLaneSwitchSeconds = 2.0f; // game time

protected:
    void OnDestroySpecific() override;

private:
    void NormalStep();
    void OnPreGame();
    static FrameTask FieldOfViewPunch(Ref<CameraController> self);
    FrameTask RestoreRotationSmoothing();

    Ref<PlayerCartController> playerCartController_;
    bool isPlayerDead_ = false;
    float currentTilt_ = 0.0f;
    Vec3 activeCameraOffset_;
    float currentRotationSmoothing_ = 0.0f;
    float currentGlidingPositionSmoothing_ = 0.0f;
    int targetFOV_ = 60;
    DoAction doAction_;
    bool followsPlayer_ = false;
    bool installedProjection_ = false;
    TaskHandle laneSwitchRestore_;
    float rotationSmoothingBeforeLaneSwitch_ = 0.0f;
};

} // namespace kr
