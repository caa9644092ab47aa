#pragma once

#include <cstdint>
#include <ostream>

namespace kr {

// For scripts and tests that steer the game from outside: while the player's kart is under control, one line
// "player offset: <units>" every `everyFrames` frames, the player's signed distance to the right
// of the track's centre line.
class PlayerTrace {
public:
    explicit PlayerTrace(uint64_t everyFrames = 10) : everyFrames_(everyFrames > 0 ? everyFrames : 1) {}

    // After every frame.
    void afterFrame(std::ostream& out);

private:
    uint64_t everyFrames_;
    uint64_t frames_ = 0;
};

} // namespace kr
