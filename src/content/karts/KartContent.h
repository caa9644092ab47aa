#pragma once

#include "opponents/AIDifficulty.h"
#include "platform/core/ContentResult.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kr {

// What every kart body shares, player and opponents alike (assets/karts.json "cart").
struct CartTuning {
    float rotationSmoothing = 10.0f;    // per second
    float boostStrength = 15.0f;        // units per second at a boost curve value of 1
    float boostDuration = 1.5f;         // seconds, for boosts that ask for the kart's own length
    Curve boost;                        // over normalised time
    Curve feverBoost;                   // over normalised time
    Curve cartFlip;                     // units up, over normalised flip time
    Curve stunVelocity;                 // speed factor, over seconds of the flip
    float rocketImpactDuration = 2.0f;  // seconds
    Curve gliderToggleScale;            // over normalised toggle time
    float gliderToggleDuration = 0.35f; // seconds
    float gliderOpenDelay = 0.1f;       // seconds
    float landingDuration = 1.0f;       // seconds of slow-down after landing
};

// The body and the visible parts of one kind of kart.
struct KartBodyTuning {
    Vec3 colliderSize{1.5f, 1.0f, 2.5f}; // units
    float mass = 1.0f;
    Color color = Color::white();
    Vec3 visualsOffset{0.0f, -0.5f, 0.0f}; // visuals root below the body centre: wheels on the ground
    float drivingFriction = 0.0f; // while driven: the controller sets the speed, friction would brake it
    float restingFriction = 0.5f; // while not driven: holds the kart where it stopped
};

struct PlayerTuning {
    KartBodyTuning body;
    float acceleration = 30.0f;           // cruise speed, units per second
    float startDistance = 20.0f;          // units from the start of the main track
    float steeringStrength = 18.0f;       // target offset per world unit of pointer travel
    float steeringAmount = 5.0f;          // lateral speed per unit of lateral error
    float steeringPositionClamp = 5.5f;   // units either side of the centre line
    float steeringTurnStrength = 4.0f;    // degrees of visual yaw per unit of lateral error
    float steeringSwitchStrength = 0.08f; // world units of pointer travel to switch lanes
    float accelerationEnginePitchMultiplier = 1.0f;
    float accelerationEnginePitchOffset = 0.0f;
    float accelerationEnginePitchSmoothing = 4.0f;
};

struct OpponentTuning {
    KartBodyTuning body;
    Vec2 startAdvantage{0.01f, 0.05f};   // percent of the main track
    Vec2 acceleration{27.0f, 31.0f};     // cruise speed range, units per second
    float steeringClamp = 5.0f;          // units either side of the centre line
    float steeringStrength = 2.5f;       // per second
    float steeringMultiplier = 8.0f;     // units of noise amplitude
    Vec2 steeringVolatility{0.1f, 0.3f}; // noise time scale range, per second
    float waypointSteeringStrength = 2.5f;
};

struct RosterTuning {
    int opponentCount = 5;
    float defaultGravity = -25.0f; // along world up
};

// The kart templates' authored values and the opponents' difficulty records.
struct KartContent {
    CartTuning cart;
    PlayerTuning player;
    OpponentTuning opponent;
    RosterTuning roster;
    std::vector<std::shared_ptr<const AIDifficulty>> difficulties; // easiest first

    // Reads karts.json and difficulty.json in `assetsDir`; the first error found wins.
    static ContentResult<KartContent> load(const std::filesystem::path& assetsDir);
    static ContentResult<KartContent> loadFiles(const std::filesystem::path& kartsFile,
                                                const std::filesystem::path& difficultyFile);

    // The content buildRaceManagers uses; the app installs it after a successful load.
    static void install(std::shared_ptr<const KartContent> content);
    static std::shared_ptr<const KartContent> installed();
};

} // namespace kr
