#pragma once

#include "race/RaceMonitor.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace kr {

class Engine;
class InputSource;

// The player's side of a headless run: the bot (or an input script) plays the pointer, a monitor
// watches the race, and when every kart has reached the end of the main track or the time limit has
// passed, the engine is asked to quit and the report is written. Until the finish glide and landing
// exist, that is where a race ends.
class HeadlessRaceSession {
public:
    struct Options {
        uint64_t seed = 0;
        double timeLimitSeconds = 180.0;                 // race time after the release
        std::optional<std::filesystem::path> reportFile; // JSON report, written once the race ends
        std::shared_ptr<InputSource> input;              // none: the bot drives
    };

    HeadlessRaceSession(Engine& engine, Options options);

    // After every frame.
    void afterFrame();
    bool raceOver() const { return raceOver_; }
    // Writes the report now (also when the run stopped early). False, with the reason, on failure.
    bool writeReport(std::string& error) const;

private:
    Engine* engine_;
    Options options_;
    std::unique_ptr<RaceMonitor> monitor_;
    const void* raceScene_ = nullptr;
    bool raceOver_ = false;
};

} // namespace kr
