#pragma once

#include <string>

namespace kr {

class GameApp;

// The game in a window: an SDL2 window with an OpenGL 3.3 core context, real frame times, and a
// clean stop when the window is closed or Escape is pressed.
class WindowedRunner {
public:
    static constexpr int kWidth = 540; // portrait, like the phones the game is made for
    static constexpr int kHeight = 960;
    static constexpr const char* kTitle = "Kart Race";

    // Returns the exit code; 1 when the window or the GL context cannot be made.
    static int run(GameApp& app);
};

} // namespace kr
