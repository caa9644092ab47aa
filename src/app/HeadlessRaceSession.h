#pragma once

#include "race/RaceMonitor.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kr {

class Engine;
class InputSource;

// The player's side of a headless run: the bot (or an input script) plays the pointer, a monitor
// watches the race, and once the player's race is decided (the landing won it, or a knock-out or the
// out-of-bounds ground lost it) and every kart has reached the end of the main track, or the time
// limit has passed, the engine is asked to quit and the report is written.
//
// A headless run has nobody to notice a race that cannot go on, so it also ends when no kart has got
// any further for `stallSeconds` (from the start of the run, so a race never started counts too).
// Both limits run on the real clock of the frames, which a time scale of 0 cannot stop; the time
// limit counts from the release, or from the first frame of the race while the karts wait.
class HeadlessRaceSession {
public:
    struct Options {
        uint64_t seed = 0;
        double timeLimitSeconds = 180.0;                 // race time after the release
        double stallSeconds = 10.0;                      // longer than the countdown before the release
        std::optional<std::filesystem::path> reportFile; // JSON report, written once the race ends
        std::shared_ptr<InputSource> input;              // none: the bot drives
    };

    HeadlessRaceSession(Engine& engine, Options options);

    // After every frame. The ramming hint (a cohort's) waits for a tap on its button, which the bot
    // does not give: after a second up, as long as a player takes to read it, the session presses it.
    void afterFrame();
    bool raceOver() const { return raceOver_; }
    // Ended because nothing moved; the runner makes that an error.
    bool stalled() const { return ending_ == Ending::Stalled; }
    // Writes the report now (also when the run stopped early). False, with the reason, on failure.
    bool writeReport(std::string& error) const;

private:
    enum class Ending { None, Finished, TimeLimit, Stalled };

    void end(Ending ending);
    void dismissRammingHint();

    Engine* engine_;
    Options options_;
    std::unique_ptr<RaceMonitor> monitor_;
    const void* raceScene_ = nullptr;
    bool raceOver_ = false;
    Ending ending_ = Ending::None;
    double lastAdvanceSeconds_ = -1.0; // real seconds of the engine; below 0 until the first frame
    double raceStartSeconds_ = -1.0;
    double releaseSeconds_ = -1.0;
    std::map<std::string, int> soundsPlayed_; // the race scene's audio manager's tally, kept past it
    int rammingHintFrames_ = 0;               // frames the ramming hint has been up, waiting for its button
};

} // namespace kr
