#include "app/WindowPause.h"

#include "platform/window/WindowEvents.h"

namespace kr {

void WindowPause::apply(const WindowEvents& events) {
    // Events of one frame come in no reliable order; when both halves of a pair arrived, the window
    // went away and came back inside the frame, so it is back now.
    if (events.focusLost && !events.focusGained) {
        focused_ = false;
    } else if (events.focusGained) {
        focused_ = true;
    }
    if (events.minimized && !events.restored) {
        minimized_ = true;
    } else if (events.restored) {
        minimized_ = false;
        // A restored window gets its focus back even when no focus event follows.
        focused_ = focused_ || !events.focusLost;
    }
    // The system sends "will" and "did" for each move; a move there and back inside one frame ends
    // in the foreground, but it still saves: the process may have been frozen in between.
    const bool wasBackground = background_;
    if (events.background && !events.foreground) {
        background_ = true;
    } else if (events.foreground) {
        background_ = false;
    }
    enteredBackground_ = events.background && !wasBackground;
}

} // namespace kr
