#pragma once

#include "carts/CartController.h"
#include "opponents/AIDifficulty.h"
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
// Waypoint steering, catch-up and knock-backs build on this class; PlayerCatchup is where the
// roster's catch-up nudge arrives.
class OpponentCartController : public CartController {
public:
    Vec2 startAdvantage;             // percent range of the main track to start at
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
    bool isNearPlayer = false;

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;
    void SetActiveTrackSpline(SplinePath* spline) override;
    void OnLaneSwitchEnter(TrackJunction* junction) override;
    void OnLandingFinished() override;

    // A fan (false) or the finish jump (true). Every call starts a glide of its own.
    void Glide(bool isFinish) override;
    // Wired to the kart's contact relay: touching a track ends a glide onto that track's spline.
    void OnTrackCollisionEnter(const Contact& contact);

    // The roster asks opponents behind the player to catch up when the player's place changes; the
    // catch-up itself arrives with the rubber-banding. Virtual so a test can watch the calls.
    virtual void PlayerCatchup(bool forceCatchup);

    float activeSteeringVolatility() const { return activeSteeringVolatility_; }
    float steeringSeed() const { return steeringSeed_; }
    float horizontalStartPositionSeed() const { return horizontalStartPositionSeed_; }
    float resetDefaultSteeringOffset() const { return resetDefaultSteeringOffset_; }
    // The lateral correction of the last frame step (target minus position), units.
    float lastSteering() const { return lastSteering_; }

    // The game-start set-up: shows the kart and places it at a random start percent.
    void OnGameStart();

private:
    FrameTask DoGlide(bool finishGlide);
    // Subscribed to OnFinishGlideStart: picks the landing spot around the landing target.
    void OnFinishGlideStarted();
    // Where a fan glide comes down: about the glide line's reach along the track the kart follows, or
    // along the shortcut's landing spline when it took a jump shortcut.
    Vec3 fanGlideTarget();
    // Straight at `target` at flying speed, body gravity off.
    void flyToward(const Vec3& target);

    // Lateral correction toward the noise target; re-anchors the noise when asked to.
    float defaultSteering(float posH);

    float activeSteeringVolatility_ = 0.0f;
    float steeringSeed_ = 0.0f;
    float horizontalStartPositionSeed_ = 0.0f;
    bool resetDefaultSteeringNoise_ = false;
    float resetDefaultSteeringOffset_ = 0.0f;
    double previousTrackPercent_ = 0.0;
    float lastSteering_ = 0.0f;
};

} // namespace kr
