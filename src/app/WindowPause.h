#pragma once

namespace kr {

struct WindowEvents;

// Whether the player has gone away from the window: it is minimised, has lost the focus, or the phone
// sent the app to the background. The runner then opens the pause screen, which stays open when the
// window comes back until the player presses Resume; while nothing of the window can be seen
// (minimised, in the background) not even the picture is drawn.
class WindowPause {
public:
    // Applies one frame's window events.
    void apply(const WindowEvents& events);
    bool away() const { return hidden() || !focused_; }
    bool hidden() const { return minimized_ || background_; }
    // True for the one frame in which the app went to the background: the moment to save, as the
    // system may end a backgrounded app without telling it.
    bool enteredBackground() const { return enteredBackground_; }

private:
    // A window that never reported its focus (no window manager, offscreen) counts as focused.
    bool focused_ = true;
    bool minimized_ = false;
    bool background_ = false;
    bool enteredBackground_ = false;
};

} // namespace kr
