#pragma once

#include "platform/math/Curve.h"
#include "platform/math/Vec3.h"
#include "platform/physics/Contact.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TaskHandle.h"
#include "platform/tween/TweenHandle.h"
#include "track/CartUtilityEffects.h"
#include "track/ICartBody.h"

#include <functional>
#include <optional>
#include <vector>

namespace kr {

class CartController;
class ParticleEffect;
class PhysicsBody;
class SceneObject;

// The physical kart of the player and of every opponent: a velocity-driven body with visual nodes that
// follow it, and everything that merely happens to the kart (boosts and slow-downs, the fever boost,
// the rocket flip, the glider, flattening, growing, freezing). The controller on the same object
// decides where the kart goes; this class applies it.
//
// Timed effects are frame tasks or tweens owned by the kart; starting an effect stops the running one
// of the same kind, so effects restart rather than stack. Visual and sound effects (trails, bursts,
// the freeze highlight) attach where the comments say once their systems exist.
class Cart : public Component, public ICartBody {
public:
    static constexpr float kGroundProbeLength = 2.0f; // units straight down from the body
    static constexpr float kGroundAlignRate = 8.0f;   // per second
    // Units down from the body: with the track this close under it, a kart counts as driving on it,
    // also while it rides up the side of a kart beside it.
    static constexpr float kStandingProbeLength = 2.0f;

    Ref<PhysicsBody> body;
    bool isActive = false;
    Ref<SceneObject> cartVisuals; // follows the body at visualsOffset and carries the heading
    Ref<SceneObject> cartBase;    // tilted to the ground under the kart
    Ref<SceneObject> glider;
    Ref<SceneObject> actorTag;                     // the driver's name tag
    Ref<SceneObject> freezeParticles;              // ice effect, active while frozen
    Ref<ParticleEffect> boostBurstVFX;             // thrown off the back when a boost asks for a burst
    std::vector<Ref<ParticleEffect>> m_BoostTrail; // the item roulette cohort's trails behind a boost

    float acceleration = 0.0f;          // cruise speed along the track, units per second
    float initialAcceleration = 0.0f;   // cruise speed restored after a stun
    float accelerationAdditions = 0.0f; // extra speed of a running boost, negative for a slow-down
    float rotationSmoothing = 0.0f;     // per second: how fast the heading follows the request
    // Friction of the body against what it touches. While the kart is driven its controller sets the
    // speed every step, and friction would only brake it; while it is not (waiting for the start,
    // frozen, knocked out) friction keeps it from sliding down a slope.
    float drivingFriction = 0.0f;
    float restingFriction = 0.5f;
    Vec3 visualsOffset; // cartVisuals minus body position, measured at onCreate

    Curve boost; // boost profile over normalised time
    std::function<void()> OnSpeedComplete;
    float boostStrength = 0.0f; // units per second at a curve value of 1
    float boostDuration = 0.0f; // seconds, used when a caller passes -1
    Curve feverBoost;           // fever profile over normalised time
    float activeBoostDuration = 0.0f;

    Curve cartFlip; // visuals raised during the rocket flip, over normalised flip time
    bool isStunned = false;
    Curve stunVelocity;                // acceleration factor during the flip, over elapsed seconds
    float rocketImpactDuration = 0.0f; // seconds: half flip, half standing still

    Curve gliderToggleScale;           // glider scale factor over normalised toggle time
    float gliderToggleDuration = 0.0f; // seconds
    float gliderOpenDelay = 0.0f;      // seconds before the opening glider shows
    Vec3 gliderInitialScale = Vec3::one();

    // Splashes and bursts that the track's puddles and obstacles play on this kart.
    CartUtilityEffects utilityEffects;

    void onCreate() override;
    void onBegin() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onContactEnter(const Contact& contact) override { noteGround(contact); }
    void onContactStay(const Contact& contact) override { noteGround(contact); }

    // The controller on the same object, looked up on first use.
    CartController* cartController() const;

    void SetVelocity(const Vec3& velocity, bool applyGravity);
    void SetForward(const Vec3& forward, std::optional<Vec3> up = std::nullopt);
    void SetPosition(const Vec3& position);
    void SetActive(bool active, bool kinematic, bool setVelZero);

    // A duration of -1 stands for boostDuration; a multiplier of 0 or less is a slow-down.
    void Boost(float strengthMultiplier, float duration, bool vfxBurst) override;
    CartUtilityEffects& UtilityEffects() override { return utilityEffects; }
    Vec3 BodyPosition() const override;
    ITrackFollower* TrackFollower() const override;
    void ItemBoost(float strengthMultiplier, float duration, bool vfxBurst, std::function<void()> OnComplete);
    void FeverBoost(float strengthMultiplier, float duration);
    void OnRocketHit();
    void ToggleGlider(bool active);
    void ToggleVisibility(bool visible);
    void OnFlatten(std::function<void()> OnComplete);
    void IncreaseVisualScale(float scaleFactor);
    void ShowFever();
    void OnFreeze(bool active);

    bool boostRunning() const { return activeBoost.running(); }
    bool feverBoostRunning() const { return activeFeverBoost.running(); }
    // Fever boosts started on this kart, restarts included.
    int feverBoostCount() const { return feverBoostCount_; }
    bool gliderToggleRunning() const { return activeGliderToggle.running(); }

private:
    FrameTask ApplyBoost(float strengthMultiplier, float duration, bool vfxBurst);
    void setBoostTrails(bool playing);
    FrameTask ApplyFeverBoost(float strengthMultiplier, float duration);
    FrameTask RocketHit();
    FrameTask GliderToggle(bool active);
    // Tilts the base toward the ground's normal: the most upward one the kart's contacts reported in
    // the last step (`touched`), or, with none (in the air, or kinematic and pushed by nothing), the
    // normal a ray finds within kGroundProbeLength below the body.
    void alignBaseToGround(const Vec3& touched);
    void noteGround(const Contact& contact);
    void applyFriction();
    // The vertical speed gravity leaves the kart with this step: the body's own, except that a kart
    // standing on the track rises no faster than the surface under it asks for `horizontal`.
    float keptVerticalSpeed(const Vec3& horizontal) const;
    // Turns the body, and with it the collider, about the vertical to face `heading`; the visuals keep
    // their placement.
    void turnBodyToward(const Vec3& heading);
    // Normalised time of a profile; a zero-length effect reads the end of its curve.
    static float profileTime(float elapsed, float duration);

    TaskHandle activeBoost;
    TaskHandle activeFeverBoost;
    TaskHandle activeGliderToggle;
    TweenHandle m_KillScaleTween;
    TweenHandle m_FlattenScaleTween;
    mutable Ref<CartController> _cartController;
    int feverBoostCount_ = 0;
    Vec3 groundNormal_; // of the last step's contacts, zero when none faced up
};

} // namespace kr
