#pragma once

#include <string>

namespace kr {

// What happened to the window during the last frame.
struct WindowEvents {
    bool quit = false;    // the close button, or the system asked the app to end
    bool escape = false;  // Escape (or the phone's back button) went down
    bool resized = false; // the drawable size changed; read Window::drawableWidth/Height
    bool focusLost = false;
    bool focusGained = false;
    bool minimized = false;
    bool restored = false;
    // A phone sent the app away (home button, a call) or brought it back. In the background nothing
    // may be drawn, and the system may end the process without another word.
    bool background = false;
    bool foreground = false;
    // The GL context was lost and replaced (a phone does this in the background): every GL object
    // made before is gone and must be made again.
    bool contextReset = false;
    // Text typed during the frame, UTF-8 in order, '\b' for each backspace (held ones repeat).
    std::string typed;
};

} // namespace kr
