#pragma once

namespace kr {

// How an opponent drives: which utilities it aims for or avoids on its waypoint paths, whether it
// takes junctions, and how eager it is to catch up. Authored in assets/difficulty.json.
// Every probability is -1 (never) or in [0, 1].
struct AIDifficulty {
    bool avoidObstalces = false; // sic: the authored name
    float avoidObstaclesProbability = 0.0f;
    bool targetBoosts = false;
    float targetBoostsProbability = 0.0f;
    bool targetItems = false;
    float targetItemsProbability = 0.0f;
    bool targetFans = false;
    float targetFansProbability = 0.0f;
    bool takeShortcuts = false;
    float takeShortcutsProbability = 0.0f;
    float randomCatchupProbability = 0.0f;
    float waypointMinTargetingDistance = 15.0f; // world units, [0.1, 1000]
};

} // namespace kr
