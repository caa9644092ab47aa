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
    // Text typed during the frame, UTF-8 in order, '\b' for each backspace (held ones repeat).
    std::string typed;
};

} // namespace kr
