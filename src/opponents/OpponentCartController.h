#pragma once

#include "carts/CartController.h"
#include "carts/IKnockOutTarget.h"
#include "opponents/AIDifficulty.h"
#include "opponents/OpponentWaypointPaths.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <memory>

namespace kr {

// The computer driver of one opponent kart. Every frame it sets the kart's velocity forward along the
// track at the kart's cruise speed, plus a sideways correction toward a lateral target that wanders on
// slow per-kart noise. At open junctions it rolls its difficulty's dice to take the branch.
//
// Glides: a wind fan throws the kart up, then it flies straight for a point a little way along the
// track it follows (or the shortcut it jumped onto) until it touches a track again; the finish ramp
// throws it up too, and the frame step then homes it onto a random point around the landing target.
//
// Catch-up: when the roster or the crown asks, the kart may jump to a fixed distance behind the player,
// then gets extra speed tied to the player's until it leads the player by a random distance, and the
// extra fades out. Knock-outs: a ram flings the kart sideways off the track on a shaped velocity
// profile, pays the knock-out coins and drops the kart from the roster; flattening squashes it and
// drops it too.
//
// Waypoints (ImprovedAI): at game start the kart rolls its own path through the utilities that carry
// waypoints, one sorted list per spline, and then steers for the active waypoint of its current spline
// instead of the noise, harder the closer it gets; the noise takes over again from where the kart is
// when the spline has none left to offer.
class OpponentCartController : public CartController, public IKnockOutTarget {
public:
    Vec2 startAdvantage;             // percent range of the main track to start at
    int crowdSlot = -1;              // set by the roster when the field outgrows the authored grid
    Vec2 acceleration;               // range of the kart's cruise speed, units per second
    float steeringClamp = 0.0f;      // largest lateral target, units either side of the centre line
    float steeringStrength = 0.0f;   // per second: lateral speed per unit of lateral error
    float steeringMultiplier = 0.0f; // amplitude of the steering noise, units
    Vec2 steeringVolatility;         // range of the noise's time scale, per second
    float waypointSteeringStrength = 0.0f;
    std::shared_ptr<const kr::AIDifficulty> AIDifficulty; // assigned by the roster
    bool finished = false;
    bool isTakingShortcut = false;
    bool isGliding = false;
    bool isFinishGlide = false;
    Vec3 glidingTarget;       // where a fan glide comes down
    Vec3 finishGlidingTarget; // where the finish glide comes down
    bool isCatchingUp = false;
    bool isNearPlayer = false; // the player's kart is inside the proximity volume

    // Catch-up tuning.
    float randomCatchupProbability = 0.0f;        // chance of an unforced catch-up (NewEnemyBehavior)
    float catchupDelay = 0.0f;                    // seconds from the start to the boost (a quarter unforced)
    float catchupMaxTrackPercentRemaining = 0.0f; // no catch-up beyond this percent of the kart's track
    float catchupCheatJumpPlayerPercentOffset = 0.0f; // further behind the player than this: jump to it
    float catchupAccelerationMultiplier = 0.0f;       // factor on the player's cruise speed during the boost
    Vec2 catchupLeadMaxLead;                          // units of lead over the player that end the boost

    // Knock-back tuning: x sideways (mirrored to the side of the ram), y up, z along the track.
    float killBounceStrength = 0.0f; // units per second at a profile factor of 1, sideways and up
    Vec3 killBounceDirection;        // initial push, in the track's frame
    float killBounceDuration = 0.0f; // seconds
    Vec3 killBounceVelocitySlopeStart;
    Vec3 killBounceVelocitySlopeEnd;

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;
    void SetActiveTrackSpline(SplinePath* spline) override;
    void OnTrackAdopted() override;
    void OnLaneSwitchEnter(TrackJunction* junction) override;
    void OnLandingFinished() override;

    // A fan (false) or the finish jump (true). Every call starts a glide of its own.
    void Glide(bool isFinish) override;
    // Wired to the kart's contact relay: touching a track ends a glide onto that track's spline.
    void OnTrackCollisionEnter(const Contact& contact);

    // Unforced: the roster's nudge when the player's place changes, a roll in the enemy-behaviour
    // cohorts. Forced: the crown (the player took the lead) and a knock-out's hand-off; it replaces a
    // running catch-up. Virtual so a test can watch the calls.
    virtual void PlayerCatchup(bool forceCatchup);
    // Wired to the proximity volume's trigger relay.
    void OnPlayerTriggerEnter(Collider& col);
    void OnPlayerTriggerExit(Collider& col);
    bool randomCatchupTriggered() const { return randomCatchupTriggered_; }
    bool catchupRunning() const { return activePlayerCatchup_.running(); }
    int catchupsStarted() const { return catchupsStarted_; }

    void KillBounce(float direction, float _ForceFactor) override;
    // Squashed, slowed for the squash, then out of the race while it drives on.
    void Flatten();

    float activeSteeringVolatility() const { return activeSteeringVolatility_; }
    float steeringSeed() const { return steeringSeed_; }
    float horizontalStartPositionSeed() const { return horizontalStartPositionSeed_; }
    float resetDefaultSteeringOffset() const { return resetDefaultSteeringOffset_; }
    // The lateral correction of the last frame step (target minus position), units.
    float lastSteering() const { return lastSteering_; }
    const OpponentWaypointPaths& waypointPaths() const { return waypointPaths_; }
    // Index into the current spline's waypoint list; -1 for none.
    int activeWaypointTarget() const { return waypointPaths_.activeWaypointTarget(); }

    // The game-start set-up: shows the kart and places it at a random start percent.
    void OnGameStart();

private:
    FrameTask DoGlide(bool finishGlide);
    FrameTask DoPlayerCatchup(bool forceCatchup);
    FrameTask DoKillBounce(float directionSign, Vec3 dir, float _ForceFactor);
    // Layer 9: out of the race, through the other karts.
    void leaveRaceLayer();
    void startCatchup(bool forceCatchup);
    // Subscribed to OnFinishGlideStart: picks the landing spot around the landing target.
    void OnFinishGlideStarted();
    // Where a fan glide comes down: about the glide line's reach along the track the kart follows, or
    // along the shortcut's landing spline when it took a jump shortcut.
    Vec3 fanGlideTarget();
    // Straight at `target` at flying speed, body gravity off.
    void flyToward(const Vec3& target);

    // Lateral correction toward the noise target; re-anchors the noise when asked to.
    float defaultSteering(float posH);
    // Lateral correction toward the active waypoint, and the gain for it.
    float waypointSteering(float posH, const Vec3& bodyPosition, float& strength);
    void BuildWaypointPath();
    void RefreshWaypointTarget();

    float activeSteeringVolatility_ = 0.0f;
    float steeringSeed_ = 0.0f;
    float horizontalStartPositionSeed_ = 0.0f;
    bool resetDefaultSteeringNoise_ = false;
    float resetDefaultSteeringOffset_ = 0.0f;
    OpponentWaypointPaths waypointPaths_;
    double previousTrackPercent_ = 0.0;
    float lastSteering_ = 0.0f;
    bool randomCatchupTriggered_ = false; // rolled since the player last passed this kart
    TaskHandle activePlayerCatchup_;
    int catchupsStarted_ = 0;
};

} // namespace kr
