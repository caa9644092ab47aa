#pragma once

#include "platform/math/Vec3.h"
#include "platform/scene/Ref.h"
#include "race/RaceReport.h"
#include "track/UtilityTally.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kr {

class Cart;
class Engine;
class GameState;
enum class EGameState;

// Watches a race from outside the frame loop: the runner calls afterFrame() once after every frame.
// From the release of the karts on it checks each racing kart's footing (a ray down must find the
// "Track" layer close under it, and the kart must lie within the width of the track it follows),
// notes when each reaches the end of the main track, and compares the roster's ranking with the
// karts' order along the track. It also follows the end of the race: the game states entered, the
// glides, the player's landing and what it paid. It changes nothing in the race.
class RaceMonitor {
public:
    struct Settings {
        double timeLimitSeconds = 180.0;    // race time after the release
        float surfaceProbeHeight = 4.0f;    // units of body centre above the surface: higher is off it
        float surfaceProbeHalfWidth = 0.6f; // units either side of the centre that the footing rays start
        float edgeTolerance = 0.5f;         // units the body centre may lie beyond the track's edge
        float rankingTolerance = 1.0f;      // units along the track: closer karts count as level
    };

    explicit RaceMonitor(Engine& engine) : engine_(&engine) { followGameState(); }
    RaceMonitor(Engine& engine, const Settings& settings) : engine_(&engine), settings_(settings) {
        followGameState();
    }

    void afterFrame();
    // The player's race is decided (won or lost) and every kart has reached the end of the main track
    // (or left the race), or time is up.
    bool finished() const;
    bool decided() const { return result_ != "undecided"; }
    bool released() const { return released_; }
    // Some racing kart got further along the track in the last frame than it had ever been.
    bool advanced() const { return advanced_; }

    RaceReport report() const;

private:
    struct Watched {
        Ref<Cart> cart;
        const Cart* identity = nullptr; // the kart the Ref was made for, to match roster entries cheaply
        RaceReport::Kart result;
        bool out = false; // left the race without reaching the end
        float bestProgress = 0.0f;
        bool wasGliding = false;
        std::optional<Vec3> positionPastEnd; // last frame's, while it flies the finish glide
    };

    void discoverKarts();
    void watchKart(Watched& kart);
    void watchFinishFlight(Watched& kart);
    void checkRanking();
    float heightAboveTrack(const Vec3& position, const Vec3& side) const;
    void followGameState();
    void countGlides(Watched& kart);
    void followKnockOuts();
    Watched* watchedFor(const Cart* cart);

    Engine* engine_;
    Settings settings_;
    std::vector<Watched> karts_;
    uint64_t frames_ = 0;
    double releaseTime_ = -1.0;
    double now_ = 0.0;
    bool released_ = false;
    bool advanced_ = false;
    int rankingMismatchFrames_ = 0;

    Ref<GameState> game_; // the race scene's, whose state list the monitor listens on
    // Shared with the listener, which may outlive the monitor as long as the scene does.
    std::shared_ptr<std::vector<EGameState>> states_ = std::make_shared<std::vector<EGameState>>();
    std::string result_ = "undecided";
    float landingMultiplier_ = 0.0f;
    float coinsThisRace_ = 0.0f;
    float airCoins_ = 0.0f;
    int storedLevel_ = -1;
    // Copied from the tally every frame, named only for the report: no strings in a frame.
    std::array<int, UtilityTally::kKinds> utilitiesTouched_{};
    std::array<int, UtilityTally::kKinds> playerUtilitiesTouched_{};
    bool utilitiesSeen_ = false;
    std::vector<float>
        along_; // the ranking check's order along the track, kept to spare a frame's allocation
    size_t knockOutsSeen_ = 0;
    std::vector<RaceReport::KnockOut> knockOuts_;
    std::vector<RaceReport::CrownHolder> crownHolders_;
    const Cart* crownHolder_ = nullptr;
};

} // namespace kr
