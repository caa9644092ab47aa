#pragma once

#include "carts/CartController.h"
#include "platform/core/CallbackList.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TaskHandle.h"
#include "platform/scene/Template.h"
#include "track/IFinishGlider.h"
#include "track/ILaneSwitchTaker.h"
#include "track/IShortcutJumper.h"

namespace kr {

class ParticleEffect;
class SceneObject;
class SoundSource;

// The player's kart. It speeds along the track by itself; the player only chooses the lateral
// position by dragging anywhere on the screen (the drag is relative: only how far the finger moves
// counts), and may switch lanes inside an open junction's zone by steering into the outer third on
// the branch's side and dragging far enough that way.
//
// It also glides: a wind fan throws it into a short glide and the finish ramp into the finish glide,
// both steered by dragging; the landing on the finish lane reads the pad under the kart and ends the
// race. The knock-outs with fever mode (feverModeActive) build on this class.
class PlayerCartController : public CartController,
                             public ILaneSwitchTaker,
                             public IShortcutJumper,
                             public IFinishGlider {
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
    Ref<SoundSource> engineSoundSource; // engine loop
    float defaultEngineThrusterVolume = 1.0f;
    bool engineThrustersActive = false;
    Ref<SoundSource> engineThrusterSoundSource; // fever thruster loop

    // Shared with the glide and the fever mode.
    bool isGliding = false;
    float glidingTimeElapsed = 0.0f;
    Curve glidingJumpAccelerationMultiplier; // forward speed factor over normalised jump time
    float glidingGravity = 0.0f;             // sink speed of a fan glide, units per second
    float glidingDefaultVelocity = 0.0f;     // forward speed of a fan glide, units per second
    bool endGlideActive = false;             // the current glide is the finish glide
    bool feverModeActive = false; // the fever boost runs: every ram knocks out, nothing slows the kart

    // Glide steering and attitude.
    float glidingStrength = 0.0f;                 // degrees of heading per world unit of pointer travel
    float glidingSmoothing = 0.0f;                // per second: how fast the visuals' yaw follows the heading
    float glidingTilt = 0.0f;                     // roll factor
    float glidingTurnStrength = 0.0f;             // roll factor
    float currentGlidingSteering = 0.0f;          // roll, degrees
    float glidingDragStart = 0.0f;                // pointer x where the glide drag was anchored
    float glidingDragStartEulerY = 0.0f;          // the visuals' local yaw then, degrees
    float currentGlidingInputSteering = 0.0f;     // heading change the drag asks for, degrees
    float glidingCurrentKartVisualsEulerY = 0.0f; // the visuals' smoothed yaw, degrees
    Curve glideJump;                              // vertical speed of a fan jump over normalised time
    float glideJumpDuration = 0.0f;               // seconds of a fan jump
    float glideJumpHeightMultiplier = 0.0f;       // units per second at a jump curve value of 1
    float glidingFallingGravity = 0.0f;           // sink speed of the finish glide with the glider closed
    Template confetti;                            // burst at the finish, attached to the visuals
    float landingMultiplier = 0.0f;               // what the finish landing gave the air coins; 0 before it

    // Knock-outs and fever.
    float killHorizontalSpeed = 0.0f; // smallest |currentSteeringVelocity| that makes a ram a knock-out
    Template killBounceVFX;           // the knock-out burst
    float feverModeDuration = 0.0f;   // seconds of the fever boost
    float feverModeSpeedMltpl = 0.0f; // strength multiplier of the fever boost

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

    // The shortcut collectibles read the jump through IShortcutJumper.
    Vec3 JumpBodyPosition() const override;
    TrackJunction* JumpJunction() const override { return activeTrackJunction.get(); }
    float JumpGlidingGravity() const override { return glidingGravity; }
    float JumpGlidingDefaultVelocity() const override { return glidingDefaultVelocity; }
    CallbackList<>& ShortcutJumpPeak() override { return OnShortcutJumpPeak; }

    void ForceUpdateTrackPosition() override;
    void SetLaneSwitchPossible(bool possible) override { laneSwitchPossible = possible; }
    void ForceUpdateCartInput();

    // A fan (false) or the finish ramp (true) throws the kart into a glide; ignored while gliding or
    // while the controller is inactive.
    void Glide(bool isFinish) override;
    // Wired to the kart's contact relay: the end of a glide on a track, a fall onto off-track ground.
    void OnTrackCollisionEnter(const Contact& contact);
    void OnLandingStart() override;
    // The landing evaluation: the pad under the kart gives the multiplier of the air coins.
    void OnLandingFinished() override;
    void OnFinish(float _Multiplier, bool _Perfect) override;
    void FinishConfetti();
    // Back on the track after a knock-out, near where the kart left it.
    void Revive();

    // Wired to the kart's contact relay: a ram that knocks the opponent out, a frontal bump that
    // slows this kart, or nothing.
    void OnOpponentCollision(const Contact& contact);
    // Every opponent leaving the race (rammed or flattened): haptics, sounds, the mission, fever.
    void OnOpponentKill();
    // The growth variant's fever state.
    bool IsOnFeverMode() const { return m_IsFeverMode; }
    int killCount() const { return m_KillCount; }

    // Whether the glider of the running glide is open (the finish glider follows the pointer).
    bool gliderOpened() const { return gliderOpened_; }

    // The finish collectibles lay their trail along this kart's finish glide.
    CallbackList<float>& FinishGlideStarted() override { return OnFinishGlideStart; }
    Vec3 GliderBodyPosition() const override;
    float GlidingFinishGravity() const override { return glidingFinishGravity; }
    float FlyingAcceleration() const override { return flyingAcceleration; }

private:
    void placeOnStartLine();
    void placeTrackFrame(const PathSample& sample);
    // The frame t is placed on: at activeTrackSample, facing along the track with world up.
    Quat trackFrameRotation() const;
    Vec3 relativeToTrackFrame(const Vec3& worldPoint) const;
    // Targets `target` from here on; a drag in progress continues from it.
    void anchorSteeringAt(float target);
    void updateEnginePitch();
    void updateThrusters();
    void updateSteeringTarget(float pointerX);
    bool laneSwitchWanted(float pointerX) const;
    void switchLane(float pointerX);
    FrameTask DoGlide(bool isFinish);
    // The glide's drag starts over from the pointer here and the visuals' yaw as it is now.
    void anchorGlideDrag();
    void setGlider(bool open);
    // The landing evaluation found nothing to judge by; the race ends as a plain landing anyway.
    void finishWithoutResult();

    void FeverCheck();
    void ProcessFeverMode();
    void OpponentKillVFX(const Vec3& position);
    ParticleEffect* makeKillBurst(const Vec3& position);
    // Fires EventOnFeverMode with the new state.
    void SetIsFeverMode(bool fever);
    void growthVariantKill();

    TaskHandle glideRoutine_;
    // Knock-out bursts made so far; a finished one is played again rather than left under the kart.
    std::vector<Ref<ParticleEffect>> killBursts_;
    int m_KillCount = 0;        // knock-outs toward the growth variant's fever
    bool m_IsFeverMode = false; // the growth variant's fever
    bool gliderOpened_ = false;
};

} // namespace kr
