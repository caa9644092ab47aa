#pragma once

#include "platform/math/Vec2.h"

#include <string>

namespace kr {

// The primary pointer of one frame: the mouse with its left button, or the first finger. Position is
// in screen pixels, origin bottom-left, y up.
struct PointerInput {
    Vec2 position;
    bool pressed = false;  // went down this frame
    bool released = false; // went up this frame (a tap inside one frame sets both)
    bool held = false;     // down at the end of the frame
    // The press began on the UI: it is the UI's until it is released, and nothing else reads it.
    bool consumedByUi = false;
};

// Everything the game reads from the player in one frame. Plain data: the window, an input script
// and the bot all fill the same struct, and no controller knows which of them did.
struct InputState {
    PointerInput pointer;
    bool keyBPressed = false; // developer control: clear the key-value store
    bool keyGPressed = false; // developer control: a rocket hit on every kart
    // What was typed this frame, UTF-8, in order, with '\b' for each press of backspace.
    std::string typedText;
    // The screen the pointer lives on, in pixels. Headless runs keep the portrait default.
    int screenWidth = 540;
    int screenHeight = 960;

    // Drops the "this frame" edges, keeping what is held and where the pointer is.
    void clearEdges() {
        pointer.pressed = false;
        pointer.released = false;
        keyBPressed = false;
        keyGPressed = false;
        typedText.clear();
    }
};

} // namespace kr
