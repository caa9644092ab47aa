#pragma once

#include "app/SimulateAggregate.h"

#include <string>
#include <vector>

namespace kr {

// The balance we tune the authored values for, with the bot playing: the first level's stages are
// won often enough that a new player keeps winning, no later stage becomes a wall, and races last
// about a minute on every level.
struct SimulateBalanceTargets {
    int easyStages = 5;            // stage counters below this are the first stages
    double easyWinRate = 0.60;     // at least, on each of them
    double laterWinRate = 0.25;    // at least, on every later stage
    double medianLengthLow = 45.0; // seconds, each level's median race
    double medianLengthHigh = 65.0;

    struct Check {
        std::string what; // "stage 3 win rate", "level 1 median race"
        double value = 0.0;
        double low = 0.0; // the range the value must be in
        double high = 0.0;
        bool met = false;
    };
    // One check per stage and per level of `figures` that has races.
    std::vector<Check> check(const SimulateAggregate& figures) const;
};

} // namespace kr
