#pragma once

#include "app/ReplayFile.h"
#include "app/ReplayRaceWatch.h"

#include <filesystem>
#include <optional>

namespace kr {

class GameApp;

// The windowed game's flight recorder: it keeps every frame of the run from the launch on and
// rewrites the replay each time a race ends, so the data folder always holds the replay of the last
// race (with every frame before it that the race depends on), and --record FILE a copy.
class ReplayRecorder {
public:
    static constexpr const char* kLastRaceFile = "last_race.replay";

    // Takes the seed, the stored values, the switches and the options of `app` as they stand before
    // its first frame.
    ReplayRecorder(GameApp& app, std::optional<std::filesystem::path> recordFile);

    // After each frame that ran (frames held behind the pause screen change nothing and are left out).
    void afterFrame(double seconds, const InputState& input, int outputWidth, int outputHeight);
    // At the end of the run: a race still going is kept with its hash as it stands.
    void finish();

    const ReplayFile& replay() const { return replay_; }

private:
    void write();

    ReplayFile replay_;
    ReplayRaceWatch watch_;
    std::optional<std::filesystem::path> recordFile_;
    std::filesystem::path lastRaceFile_;
    bool reportedWriteFailure_ = false;
};

} // namespace kr
