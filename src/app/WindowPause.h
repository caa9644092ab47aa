#pragma once

namespace kr {

struct WindowEvents;

// Whether the game should stand still: while the window is minimised or has lost the focus. The
// runner then stops running frames, so game time, tweens and tasks stop where they are, without
// touching the time scale that the game itself owns; the next frame after the window returns
// carries no more than one frame's time.
class WindowPause {
public:
    // Applies one frame's window events.
    void apply(const WindowEvents& events);
    bool paused() const { return minimized_ || !focused_; }
    // A paused game still runs the frame that acts on a quit request (closing the window, a
    // terminate signal): that frame calls every onQuit and ends the loop.
    bool holdsFrames(bool quitRequested) const { return paused() && !quitRequested; }

private:
    // A window that never reported its focus (no window manager, offscreen) counts as focused.
    bool focused_ = true;
    bool minimized_ = false;
};

} // namespace kr
