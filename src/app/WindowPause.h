#pragma once

namespace kr {

struct WindowEvents;

// Whether the player has gone away from the window: it is minimised or has lost the focus. The
// runner then opens the pause screen, which stays open when the window comes back until the player
// presses Resume; while the window is minimised there is nothing to see, so not even the picture is
// drawn.
class WindowPause {
public:
    // Applies one frame's window events.
    void apply(const WindowEvents& events);
    bool away() const { return minimized_ || !focused_; }
    bool minimized() const { return minimized_; }

private:
    // A window that never reported its focus (no window manager, offscreen) counts as focused.
    bool focused_ = true;
    bool minimized_ = false;
};

} // namespace kr
