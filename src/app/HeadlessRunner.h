#pragma once

namespace kr {

class GameApp;

// No window, and a renderer without a backend: frames of exactly 1/60 s as fast as the machine runs them.
class HeadlessRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // Runs until the engine quits or the frame limit is reached; returns the exit code.
    static int run(GameApp& app);
};

} // namespace kr
