#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kr {

// What one headless race produced: the ranking at its end, how each kart fared, and a hash of the
// karts' final state so two runs can be compared exactly.
struct RaceReport {
    struct Kart {
        int id = 0;       // registration order: opponents first, then the player
        std::string name; // "opponent-<n>" or "player"
        bool isPlayer = false;
        float trackProgress = 0.0f;
        bool reachedEnd = false;        // reached the end of the main track
        double reachedAtSeconds = -1.0; // race time (from the release) when it did
        bool tookBranch = false;        // drove a secondary track on the way
        double boostedSeconds = 0.0;    // racing time with a speed-up running (boost pads, fever)
        double slowedSeconds = 0.0;     // racing time with a slow-down running (slowing obstacles)
        int offSurfaceFrames =
            0; // racing frames, glides aside, off the track: no surface under it, or beside it
        float maxHeightAboveTrack = 0.0f; // units, over the racing frames
        float maxLateralOffset = 0.0f;    // units from the followed track's centre line, either side
        // Where the kart first lost the surface, when it did: percent of the track it followed,
        // offset from that track's centre line (units, + right) and height of the body above the
        // surface (units; 50 when nothing was found under it).
        double firstOffSurfacePercent = -1.0;
        float firstOffSurfaceLateral = 0.0f;
        float firstOffSurfaceHeight = 0.0f;
        int glides = 0;           // glides begun: fans on the way, then the finish glide
        bool finishGlide = false; // left the finish ramp in its glide
        bool landed = false;      // started its landing on the finish lane
        bool knockedOut = false;  // left the race, rammed or flattened
        int catchups = 0;         // catch-ups started (forced or rolled)
        // What the items did for and to this kart: items taken by kind ("speed", "freeze",
        // "rocket"), rockets fired and how they ended ("rocketHits" within reach, "rocketTimeouts"),
        // freezes used and the karts they froze, and how often this kart was frozen ("frozen").
        std::map<std::string, int> items;
    };
    struct KnockOut {
        double atSeconds = 0.0; // race time
        std::string victim;     // the kart's name
    };
    struct CrownHolder {
        double fromSeconds = 0.0; // race time the crown came to the kart
        std::string kart;
    };

    uint64_t seed = 0;
    int levelIndex = 0;
    uint64_t frames = 0;           // frames simulated, from the first frame of the race scene
    double raceSeconds = 0.0;      // simulated seconds since the karts were released
    bool timedOut = false;         // the time limit ended the race before every kart reached the end
    bool stalled = false;          // ended because no kart got any further for several seconds
    int rankingMismatchFrames = 0; // frames where the ranking disagreed with the order along the track
    std::vector<Kart> ranking;     // as the roster ranks them at the end, leader first
    uint64_t stateHash = 0;        // positions rounded to 1e-3 and progress to 1e-4, in id order

    // How the race ended for the player: "won" (landed), "lost" (knocked out or out of bounds), or
    // "undecided" when the run stopped before either.
    std::string result = "undecided";
    float landingMultiplier = 0.0f; // of the pad the player landed on; 0 without a landing
    float coinsThisRace = 0.0f;     // every positive coin gain of the race, the landing's included
    float airCoins = 0.0f;          // picked up in the finish glide, before the landing multiplier
    int storedLevel = -1;           // the stage counter in the store when the run stopped
    // The race's tally of utilities touched, by kind ("boostPad", "fan", ...): by every kart, and by
    // the player alone.
    std::map<std::string, int> utilitiesTouched;
    std::map<std::string, int> playerUtilitiesTouched;
    // How often each named sound of the audio manager's table was played, by name.
    std::map<std::string, int> soundsPlayed;
    std::vector<KnockOut> knockOuts;       // in the order they happened
    int feverStarts = 0;                   // fever boosts the player's kart started, restarts included
    std::vector<CrownHolder> crownHolders; // every change of hands, the first wearer included
    std::map<std::string, int> items;      // the race's totals of the karts' item counts
    std::vector<std::string> switchesOn;   // the experiment switches on in the race (--switch), by name
    std::vector<std::string> gameStates;   // every state entered, in order, from the race scene's first

    // Every kart that stayed in the race reached the end; the knocked-out ones left it on the way.
    bool everyKartReachedEnd() const;
    std::string stateHashHex() const;
    std::string toJson() const;
};

} // namespace kr
