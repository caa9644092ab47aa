#pragma once

#include "platform/math/Vec2.h"

namespace kr {

// The primary pointer (left mouse button or the first finger) as plain data, filled once per frame.
// Position is in drawable pixels, origin bottom-left, y up: the pixels cameras and the UI use.
struct PointerState {
    Vec2 position;
    Vec2 delta;            // movement since the previous frame
    bool held = false;     // down at the end of the frame
    bool pressed = false;  // went down during the frame
    bool released = false; // went up during the frame (a quick tap sets both)
    bool isTouch = false;  // the last event came from a finger
};

} // namespace kr
