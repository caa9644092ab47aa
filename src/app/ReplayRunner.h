#pragma once

#include "app/AppOptions.h"

namespace kr {

// --replay FILE: plays a recorded windowed run again frame for frame, with --headless without a
// window, otherwise in a window of the recording's size that nothing pauses, in a throw-away data folder (the
// player's own saved data is never touched), and checks that every race ends with the state hash the
// recording saw. Returns the exit code: 0 when every hash matches, 1 when the replay cannot be played
// (another version, a broken file) or went another way.
class ReplayRunner {
public:
    static int run(const AppOptions& options);
};

} // namespace kr
