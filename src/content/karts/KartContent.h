#pragma once

#include "carts/FeverKillData.h"
#include "opponents/AIDifficulty.h"
#include "platform/core/ContentResult.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

class ContentReader;

// Every value's valid range is checked when the file is read: a tuning far outside it gives a race
// that never ends. Curves hold 1 to 64 keys, every number of them in [-1000, 1000].

// What every kart body shares, player and opponents alike (assets/karts.json "cart").
struct CartTuning {
    float rotationSmoothing = 10.0f;    // per second, [0, 100]
    float boostStrength = 15.0f;        // units per second at a boost curve value of 1, [0, 200]
    float boostDuration = 1.5f;         // seconds, [0.01, 30], for boosts that ask for the kart's own length
    Curve boost;                        // over normalised time
    Curve feverBoost;                   // over normalised time
    Curve cartFlip;                     // units up, over normalised flip time
    Curve stunVelocity;                 // speed factor, over seconds of the flip
    float rocketImpactDuration = 2.0f;  // seconds, [0.01, 30]
    Curve gliderToggleScale;            // over normalised toggle time
    float gliderToggleDuration = 0.35f; // seconds, [0.01, 10]
    float gliderOpenDelay = 0.1f;       // seconds, [0, 10]
    float landingDuration = 1.0f;       // seconds of slow-down after landing, [0.01, 10]
};

// The body and the visible parts of one kind of kart.
struct KartBodyTuning {
    Vec3 colliderSize{1.5f, 1.0f, 2.5f}; // units, [0.5, 20] each
    float mass = 1.0f;                   // [0.1, 100]
    Color color = Color::white();
    Vec3 visualsOffset{0.0f, -0.5f, 0.0f}; // units, [-10, 10] each: visuals root below the body centre
    float drivingFriction =
        0.0f; // [0, 10] while driven: the controller sets the speed, friction would brake it
    float restingFriction = 0.5f; // [0, 10] while not driven: holds the kart where it stopped
};

struct PlayerTuning {
    KartBodyTuning body;
    float acceleration = 30.0f;           // cruise speed, units per second, [15, 200]
    float startDistance = 20.0f;          // units from the start of the main track, [0, 1000]
    float steeringStrength = 18.0f;       // target offset per world unit of pointer travel, [0.01, 1000]
    float steeringAmount = 5.0f;          // lateral speed per unit of lateral error, [0.01, 100]
    float steeringPositionClamp = 5.5f;   // units either side of the centre line, [0.1, 50]
    float steeringTurnStrength = 4.0f;    // degrees of visual yaw per unit of lateral error, [0, 90]
    float steeringSwitchStrength = 0.08f; // world units of pointer travel to switch lanes, [0, 10]
    float accelerationEnginePitchMultiplier = 1.0f; // [-10, 10]
    float accelerationEnginePitchOffset = 0.0f;     // [-10, 10]
    float accelerationEnginePitchSmoothing = 4.0f;  // per second, [0, 100]
    float engineVolume = 0.25f;                     // the engine loop's volume, [0, 1]
    float thrusterVolume = 0.4f;                    // the fever thruster loop's volume, [0, 1]
    float tiltStrength = 2.5f;       // units of lateral error for the driver's full lean, [0.01, 100]
    float actorTiltSmoothing = 8.0f; // per second, how fast the driver's lean follows, [0, 100]
};

struct OpponentTuning {
    KartBodyTuning body;
    Vec2 startAdvantage{0.01f, 0.05f};     // percent of the main track, [0, 1] each, minimum first
    Vec2 acceleration{27.0f, 31.0f};       // cruise speed range, units per second, [15, 200] each
    float steeringClamp = 5.0f;            // units either side of the centre line, [0, 10]
    float steeringStrength = 2.5f;         // per second, [0, 100]
    float steeringMultiplier = 8.0f;       // units of noise amplitude, [0, 100]
    Vec2 steeringVolatility{0.1f, 0.3f};   // noise time scale range, per second, [0, 10] each
    float waypointSteeringStrength = 2.5f; // per second, [0, 100]
};

// The glides (assets/karts.json "glide", optional). The player's fan and finish glides, and the
// finish jump that every kart makes off the ramp. Speeds in units per second.
struct GlideTuning {
    float glidingStrength = 60.0f;    // degrees of heading per world unit of pointer travel, [0, 1000]
    float glidingSmoothing = 4.0f;    // per second, [0, 100]
    float glidingTilt = 1.0f;         // roll factor, [-10, 10]
    float glidingTurnStrength = 0.5f; // roll factor, [-10, 10]
    Curve glidingJumpAccelerationMultiplier = Curve::constant(1.0f); // forward factor over jump time
    float glidingGravity = 4.0f;                                     // fan glide sink, [0, 200]
    float glidingDefaultVelocity = 30.0f;                            // fan glide forward, [0, 200]
    Curve glideJump = Curve::linear(0.0f, 1.0f, 1.0f, 0.0f);         // fan jump vertical speed over jump time
    float glideJumpDuration = 0.8f;                                  // seconds, [0.01, 10]
    float glideJumpHeightMultiplier = 8.0f; // vertical speed at a curve value of 1, [0.01, 200]
    float glidingFallingGravity = 30.0f;    // finish glide sink with the glider shut, [0, 200]
    // Every kart's finish jump.
    Curve glidingBoostVertical = Curve::linear(0.0f, 1.0f, 1.0f, 0.0f); // over jump time
    float glidingBoostVerticalMultiplier = 8.0f;                        // [0, 200]
    float flyingAcceleration = 25.0f;                                   // forward while flying, [0, 200]
    float glidingFinishGravity = 7.0f; // finish glide sink with the glider open, [0, 200]
};

// Rams, fever and the opponents' fling (assets/karts.json "knockOut", optional).
struct KnockOutTuning {
    float killHorizontalSpeed = 1.5f; // units of lateral error a knock-out ram needs, [0, 50]
    float feverModeDuration = 4.0f;   // seconds, [0.1, 30]
    float feverModeSpeedMltpl = 1.0f; // strength of the fever boost, [0, 10]
    // The fling: x sideways (to the side of the ram), y up, z along the track.
    float killBounceStrength = 20.0f;            // units per second, [0, 200]
    Vec3 killBounceDirection{10.0f, 4.0f, 0.0f}; // initial push, units per second x 2, [-100, 100] each
    float killBounceDuration = 1.0f;             // seconds, [0.01, 10]
    Vec3 killBounceVelocitySlopeStart{1.0f, 0.6f, 0.5f}; // profile factors at the start, [-10, 10] each
    Vec3 killBounceVelocitySlopeEnd{0.2f, -0.5f, 0.2f};  // and at the end, [-10, 10] each
    FeverKillData growth;                                // the growth variant ("growth", optional)
};

// The opponents' catch-up (assets/karts.json "catchup", optional).
struct CatchupTuning {
    float randomCatchupProbability = 0.3f;             // [0, 1]
    float catchupDelay = 1.0f;                         // seconds, [0, 30]
    float catchupMaxTrackPercentRemaining = 0.85f;     // [0, 1]
    float catchupCheatJumpPlayerPercentOffset = 0.05f; // percent of the kart's track, [0, 1]
    float catchupAccelerationMultiplier = 1.15f;       // [0, 10]
    Vec2 catchupLeadMaxLead{4.0f, 12.0f};              // units, [0, 1000] each, minimum first
    float proximityRadius = 6.0f;                      // units of the proximity volume, [0.1, 100]
};

// The leader's crown (assets/karts.json "crown", optional).
struct CrownTuning {
    Vec3 offset{0.0f, 2.0f, 0.0f};      // from the wearer's cartBase, units, [-10, 10] each (y is replaced)
    float defaultHeightOffset = 2.0f;   // units over an opponent, [0, 10]
    float playerHeightOffset = 2.6f;    // units over the player, [0, 10]
    float playerScaleMultiplier = 1.4f; // [0.1, 10]
    float rotationSpeed = 90.0f;        // degrees per second, [-1000, 1000]
    float reassignDuration = 0.5f;      // seconds, [0, 10]
    Curve reassignScale = Curve::linear(0.0f, 1.0f, 1.0f, 1.0f); // over normalised time
};

struct RosterTuning {
    int opponentCount = 5;         // [0, 32]
    int gridSize = 0;              // opponents the start is laid out for when a run sets the field; 0: all
    float defaultGravity = -25.0f; // units per second squared along world up, [-200, 0]
};

// The kart templates' authored values and the opponents' difficulty records.
struct KartContent {
    CartTuning cart;
    PlayerTuning player;
    OpponentTuning opponent;
    GlideTuning glide;
    KnockOutTuning knockOut;
    CatchupTuning catchup;
    CrownTuning crown;
    RosterTuning roster;
    std::vector<std::shared_ptr<const AIDifficulty>> difficulties; // easiest first, 1 to 32
    std::string driverNames; // the opponents' names, one a line (driver_names.txt); empty: nameless

    // Reads karts.json, difficulty.json and driver_names.txt in `assetsDir`; the first error found wins.
    static ContentResult<KartContent> load(const std::filesystem::path& assetsDir);
    // The same from the two files' texts in memory.
    static ContentResult<KartContent> fromText(std::string_view kartsText, std::string_view difficultyText);

    // The content buildRaceManagers uses; the app installs it after a successful load.
    static void install(std::shared_ptr<const KartContent> content);
    static std::shared_ptr<const KartContent> installed();

private:
    static ContentResult<KartContent> read(const ContentReader& karts, const ContentReader& difficulty);
};

} // namespace kr
