#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace kr {

// How far a simulation has got. On a terminal, one bar redrawn in place with the races per second and
// the time left; elsewhere (a log, a pipe) a plain line at every tenth of the run, so logs stay short.
class SimulateProgress {
public:
    SimulateProgress(std::FILE* out, size_t total, bool terminal);

    void update(size_t done, size_t failed);
    // Ends the bar's line.
    void finish();

private:
    std::FILE* out_;
    size_t total_;
    bool terminal_;
    size_t lastTenth_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

} // namespace kr
