#pragma once

#include "platform/input/InputState.h"

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace kr {

// Turns the window's events into the frame's InputState: the left mouse button or the first finger
// is the pointer (position in drawable pixels, origin bottom-left), B and G the developer keys.
// Mouse events that SDL synthesises from touches are ignored, so a finger never counts twice.
class WindowInput {
public:
    // Call once before the frame's events: drops last frame's edges, sets the screen size.
    void beginFrame(InputState& state, int drawableWidth, int drawableHeight, int windowWidth,
                    int windowHeight);
    void handle(const SDL_Event& event, InputState& state);

private:
    Vec2 fromWindow(int x, int y) const;
    Vec2 fromTouch(float x, float y) const;
    void press(InputState& state, Vec2 at);
    void release(InputState& state);

    int drawableWidth_ = 540;
    int drawableHeight_ = 960;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    std::optional<SDL_FingerID> finger_;
};

} // namespace kr
