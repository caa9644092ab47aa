#pragma once

#include "carts/CartController.h"
#include "platform/core/CallbackList.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Ref.h"
#include "track/ILaneSwitchTaker.h"

namespace kr {

class SceneObject;

// The player's kart. It speeds along the track by itself; the player only chooses the lateral
// position by dragging anywhere on the screen (the drag is relative: only how far the finger moves
// counts), and may switch lanes inside an open junction's zone by steering into the outer third on
// the branch's side and dragging far enough that way.
//
// The glide, landing evaluation and finish (isGliding and the glide tuning) and the knock-outs with
// fever mode (feverModeActive) build on this class.
class PlayerCartController : public CartController, public ILaneSwitchTaker {
public:
    Ref<SceneObject> t;         // the track frame: on the kart's projection, facing along the track, world up
    float startDistance = 0.0f; // units along the main track from its start
    int playerPlacement = 0;    // place index written by the roster
    bool isSteering = false;
    float steeringStrength = 0.0f;      // target offset per world unit of pointer travel
    float steeringAmount = 0.0f;        // lateral speed per unit of lateral error, per second
    float steeringPositionClamp = 0.0f; // largest target offset either side, units
    float steeringTurnStrength = 0.0f;  // visual yaw in degrees per unit of lateral error
    float dragStartPosition = 0.0f;
    float dragStartSteeringPosition = 0.0f;
    float targetSteeringPosition = 0.0f;
    float steeringPercentSigned = 0.0f;
    float currentSteeringVelocity = 0.0f; // lateral error: target minus current offset
    Vec3 cartRelativeTrackPosition;
    bool laneSwitchPossible = false;
    float steeringSwitchStrength = 0.0f; // pointer travel since entering the zone needed to switch
    float laneStartSteeringPosition = 0.0f;
    bool isLaneSwitchJump = false;
    CallbackList<> OnShortcutJumpPeak;

    float accelerationEnginePitchMultiplier = 1.0f;
    float accelerationEnginePitchOffset = 0.0f;
    float accelerationEnginePitchSmoothing = 0.0f;
    float currentEnginePitch = 0.0f;
    float defaultEngineThrusterVolume = 1.0f;
    bool engineThrustersActive = false;

    // Shared with the glide and the fever mode.
    bool isGliding = false;
    float glidingTimeElapsed = 0.0f;
    Curve glidingJumpAccelerationMultiplier; // forward speed factor over normalised jump time
    float glidingGravity = 0.0f;             // sink speed of a fan glide, units per second
    float glidingDefaultVelocity = 0.0f;     // forward speed of a fan glide, units per second
    float glideJumpDuration = 0.0f;          // seconds of a fan jump
    float glideJumpHeightMultiplier = 1.0f;  // vertical scale of the jump curve
    bool endGlideActive = false;             // the current glide is the finish glide
    bool feverModeActive = false;

    // Process-wide, emptied when the player's controller goes: the race camera listens here, so
    // the kart code never needs to know the camera.
    inline static CallbackList<bool> EventOnFeverMode;     // the fever state changed
    inline static CallbackList<bool, bool> EventOnBoost;   // (a speed-up started or ended, in fever)
    inline static CallbackList<> EventOnLaneSwitch;        // the kart jumped to a junction's branch
    inline static CallbackList<bool> EventOnPlayerDead;    // knocked out (true) or revived (false)
    inline static CallbackList<float> EventOnSpeedUpgrade; // the roster applied speed upgrade value v

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onDestroyed() override;
    void SetControllerActive(bool active) override;
    void SetActiveTrackSpline(SplinePath* spline) override;
    void OnLaneSwitchEnter(TrackJunction* junction) override;
    void OnTrackAdopted() override;
    bool IsPlayer() const override { return true; }

    void ForceUpdateTrackPosition() override;
    void SetLaneSwitchPossible(bool possible) override { laneSwitchPossible = possible; }
    void ForceUpdateCartInput();

private:
    void placeTrackFrame(const PathSample& sample);
    // The frame t is placed on: at activeTrackSample, facing along the track with world up.
    Quat trackFrameRotation() const;
    Vec3 relativeToTrackFrame(const Vec3& worldPoint) const;
    // Targets `target` from here on; a drag in progress continues from it.
    void anchorSteeringAt(float target);
    void updateEnginePitch();
    void updateSteeringTarget(float pointerX);
    bool laneSwitchWanted(float pointerX) const;
    void switchLane(float pointerX);
};

} // namespace kr
