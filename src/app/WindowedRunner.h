#pragma once

#include "platform/input/InputState.h"

#include <functional>

namespace kr {

class GameApp;
class Renderer;
class Window;

// The game in a window: an SDL2 window with an OpenGL 3.3 core context drawn by the renderer, real
// frame times paced to the game's frame rate, the pause screen on Escape (the phone's Back) and
// whenever the window is minimised or unfocused, and a clean stop when the window is closed or Quit
// is pressed. With --screenshot it draws a bot
// race in a hidden window at fixed frames of 1/60 s and writes the last frame as a PNG (with
// --paused, under the pause screen).
class WindowedRunner {
public:
    static constexpr const char* kTitle = "Kart Race";

    // Returns the exit code; 1 when the window or the GL context cannot be made, or the screenshot
    // cannot be written.
    static int run(GameApp& app) { return run(app, Hooks{}); }

    // For tests that drive a real window: afterFrame runs at the end of every pass of the loop, with
    // `drawn` true when a picture was drawn (it is still in the back buffer, unswapped) and false
    // when the window was hidden. Events it pushes arrive with the next pass.
    struct Hooks {
        std::function<void(Window& window, Renderer& renderer, bool drawn)> afterFrame;
        // A replay shown in the window: each frame's length and input come from it, not from the
        // clock and the pointer, and nothing pauses it. Called before every frame; false ends the run.
        std::function<bool(double& seconds, InputState& input)> nextFrame;
    };
    static int run(GameApp& app, const Hooks& hooks);
};

} // namespace kr
