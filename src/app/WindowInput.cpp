#include "app/WindowInput.h"

namespace kr {

void WindowInput::beginFrame(InputState& state, int drawableWidth, int drawableHeight, int windowWidth,
                             int windowHeight) {
    state.clearEdges();
    drawableWidth_ = drawableWidth > 0 ? drawableWidth : drawableWidth_;
    drawableHeight_ = drawableHeight > 0 ? drawableHeight : drawableHeight_;
    scaleX_ = windowWidth > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth) : 1.0f;
    scaleY_ =
        windowHeight > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight) : 1.0f;
    state.screenWidth = drawableWidth_;
    state.screenHeight = drawableHeight_;
}

Vec2 WindowInput::fromWindow(int x, int y) const {
    // SDL counts from the top-left; the game's screen counts from the bottom-left.
    return {static_cast<float>(x) * scaleX_,
            static_cast<float>(drawableHeight_) - static_cast<float>(y) * scaleY_};
}

Vec2 WindowInput::fromTouch(float x, float y) const {
    return {x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_)};
}

void WindowInput::press(InputState& state, Vec2 at) {
    state.pointer.position = at;
    if (!state.pointer.held) {
        state.pointer.pressed = true;
    }
    state.pointer.held = true;
}

void WindowInput::release(InputState& state) {
    if (state.pointer.held) {
        state.pointer.released = true;
    }
    state.pointer.held = false;
}

void WindowInput::handle(const SDL_Event& event, InputState& state) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            press(state, fromWindow(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            state.pointer.position = fromWindow(event.button.x, event.button.y);
            release(state);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            state.pointer.position = fromWindow(event.motion.x, event.motion.y);
        }
        break;
    case SDL_FINGERDOWN:
        if (!finger_) {
            finger_ = event.tfinger.fingerId;
            press(state, fromTouch(event.tfinger.x, event.tfinger.y));
        }
        break;
    case SDL_FINGERMOTION:
        if (finger_ && *finger_ == event.tfinger.fingerId) {
            state.pointer.position = fromTouch(event.tfinger.x, event.tfinger.y);
        }
        break;
    case SDL_FINGERUP:
        if (finger_ && *finger_ == event.tfinger.fingerId) {
            finger_.reset();
            state.pointer.position = fromTouch(event.tfinger.x, event.tfinger.y);
            release(state);
        }
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat == 0) {
            state.keyBPressed = state.keyBPressed || event.key.keysym.sym == SDLK_b;
            state.keyGPressed = state.keyGPressed || event.key.keysym.sym == SDLK_g;
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            release(state); // a finger lifted outside the window must not steer for ever
        }
        break;
    default:
        break;
    }
}

} // namespace kr
