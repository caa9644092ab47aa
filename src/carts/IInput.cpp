/*
 * Turns the current input state into pointer offsets in world units and press queries. Each query
 * reads the state afresh, and the pointer's position goes through the installed projection or,
 * without one, through fixed field-of-view arithmetic.
 */
#include "carts/IInput.h"

#include "platform/input/Input.h"
#include "platform/math/Mathf.h"

#include <cmath>

namespace kr {
namespace {

InputState currentState() {
    const Input* input = Input::current();
    // With no current input, a default state stands in, so callers need no null check.
    return input != nullptr ? input->state() : InputState{};
}

} // namespace

Vec2 IInput::positionWorld() {
    const InputState state = currentState();
    return worldOffsetOf(state, state.pointer.position);
}

Vec2 IInput::worldOffsetOf(const InputState& state, Vec2 pixel) {
    const float halfWidth = static_cast<float>(state.screenWidth) * 0.5f;
    const float halfHeight = static_cast<float>(state.screenHeight) * 0.5f;
    if (s_Projection) {
        const Vec3 at = s_Projection({pixel.x, pixel.y, 1.0f});
        const Vec3 centre = s_Projection({halfWidth, halfHeight, 1.0f});
        // Subtracting the projected centre cancels the camera's position, leaving only the offset.
        const Vec3 offset = at - centre;
        return {offset.x, offset.y};
    }
    // A height of 0 becomes 1 to keep the division below finite.
    const float height = state.screenHeight > 0 ? static_cast<float>(state.screenHeight) : 1.0f;
    const float unitsPerPixel =
        2.0f * std::tan(kDefaultFieldOfViewDegrees * 0.5f * mathf::kDegToRad) / height;
    // Both axes share the height's scale: on a 1000-pixel-high screen, 500 pixels off centre gives
    // about 0.577 either way.
    return {(pixel.x - halfWidth) * unitsPerPixel, (pixel.y - halfHeight) * unitsPerPixel};
}

// A press the UI took (a button, a panel) is not the game's: it neither steers nor opens the glider.
bool IInput::GetButtonDown() {
    const PointerInput pointer = currentState().pointer;
    return pointer.pressed && !pointer.consumedByUi;
}
bool IInput::GetButtonUp() {
    const PointerInput pointer = currentState().pointer;
    return pointer.released && !pointer.consumedByUi;
}
bool IInput::GetButton() {
    const PointerInput pointer = currentState().pointer;
    return pointer.held && !pointer.consumedByUi;
}
bool IInput::GetKeyDownB() {
    // Keys skip the UI check that presses get.
    return currentState().keyBPressed;
}
bool IInput::GetKeyDownG() {
    return currentState().keyGPressed;
}

void IInput::setInputProjection(ScreenToWorld projection) {
    s_Projection = std::move(projection);
}

} // namespace kr
