/*
 * Copies the window's pointer, key and text state into a fresh InputState; it keeps nothing
 * between calls, so the window's events must be pumped first.
 */
#include "app/WindowInput.h"

#include "platform/window/KeyCode.h"
#include "platform/window/Window.h"

namespace kr {

InputState WindowInput::read(const Window& window) {
    InputState state;
    const PointerState& pointer = window.pointer();
    state.pointer.position = pointer.position;
    state.pointer.pressed = pointer.pressed;
    state.pointer.released = pointer.released;
    state.pointer.held = pointer.held;
    state.keyBPressed = window.keyboard().pressed(keys::B);
    state.keyGPressed = window.keyboard().pressed(keys::G);
    state.typedText = window.events().typed;
    // Both sizes are taken or neither: with a zero dimension the state keeps its default screen
    // size.
    if (window.drawableWidth() > 0 && window.drawableHeight() > 0) {
        state.screenWidth = window.drawableWidth();
        state.screenHeight = window.drawableHeight();
    }
    return state;
}

} // namespace kr
