#pragma once

#include <map>
#include <string>
#include <vector>

namespace kr {

// What a simulation ran, for the head of its reports.
struct SimulateRunInfo {
    std::string command;                 // the command line, to run it again
    std::vector<std::string> levelNames; // by level index
    int stagesPerLevel = 5;
    std::string seeds; // "A-B"
    int jobs = 1;
    double wallSeconds = 0.0;
    double timeLimitSeconds = 180.0;
    std::vector<std::string> switches;   // NAME=on|off, as given
    std::map<std::string, int> upgrades; // type -> stage stored before every race

    std::string levelName(int level) const {
        return level >= 0 && level < static_cast<int>(levelNames.size())
                   ? levelNames[static_cast<size_t>(level)]
                   : "level " + std::to_string(level);
    }
};

} // namespace kr
