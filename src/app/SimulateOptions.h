#pragma once

#include "core/ABSwitchValues.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kr {

// The command line of `kartrace simulate`: which races to run (stage counters or whole levels, seeds),
// what every race starts with (experiment switches, upgrade stages) and where the report goes.
struct SimulateOptions {
    // Stage counters ("level" in the store) to race; empty with no levels either: every stage of
    // every level of the set once through.
    std::vector<int> stages;
    std::vector<int> levels; // level indices, each standing for all of its stages
    uint64_t firstSeed = 1;
    uint64_t lastSeed = 100;
    int jobs = 0;                           // worker processes at once; 0: one per core
    double timeLimitSeconds = 180.0;        // race seconds before a race is called (the game's --time-limit)
    double workerTimeoutSeconds = 300;      // real seconds before a worker counts as hung and is killed
    std::map<std::string, int> upgrades;    // upgrade type name -> stage stored before each race
    std::optional<ABSwitchValues> switches; // --switch, as the game's own option
    std::vector<std::string> switchArguments;  // the same, as given, for the workers' command lines
    std::filesystem::path outDir = "simulate"; // summary.json and report.html go here
    bool help = false;

    // The options, or what is wrong with the arguments (those after "simulate").
    static std::variant<SimulateOptions, std::string> parse(const std::vector<std::string>& arguments);
    static std::string usage();

    // The stage counters to race, in order and without repeats: the stages given, then every stage of
    // each level given, or every stage of `levelCount` levels when neither was given.
    std::vector<int> stageCounters(int stagesPerLevel, int levelCount) const;
};

} // namespace kr
