#pragma once

#include "platform/window/KeyboardState.h"
#include "platform/window/PointerState.h"
#include "platform/window/WindowEvents.h"
#include "platform/window/WindowSettings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace kr {

// An SDL window with an OpenGL 3.3 core context, and the input that arrives through it. Works on a
// desktop, under Xvfb and with SDL_VIDEODRIVER=offscreen (no display at all).
//
// Each frame: pumpEvents(), read events()/pointer()/keyboard(), run the engine, swapBuffers().
class Window {
public:
    // Null with a reason in `error` when there is no video device or no suitable GL context.
    static std::unique_ptr<Window> open(const WindowSettings& settings = {}, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Where GL entry points come from (SDL_GL_GetProcAddress); pass it to the GL renderer.
    using ProcLoader = void* (*)(const char* name);
    static ProcLoader glLoader();

    // Reads every pending event into events(), pointer() and keyboard().
    void pumpEvents();
    // Applies one event as pumpEvents() would; for scripted input and tests.
    void handleEvent(const SDL_Event& event);

    const WindowEvents& events() const { return events_; }
    const PointerState& pointer() const { return pointer_; }
    const KeyboardState& keyboard() const { return keyboard_; }

    void swapBuffers();
    // False when the driver refuses the setting.
    bool setVsync(bool on);

    int width() const { return width_; } // window units
    int height() const { return height_; }
    int drawableWidth() const { return drawableWidth_; } // pixels
    int drawableHeight() const { return drawableHeight_; }
    // OpenGL version and renderer, for the log.
    std::string glDescription() const;
    // Throws the GL context away and makes a fresh one current, as a phone's system does while the
    // app is in the background; for tests of the recovery. False when no new context could be made.
    bool replaceContext();

    SDL_Window* native() const { return window_; }

private:
    Window() = default;
    void beginFrame();
    void refreshSize();
    Vec2 toPixels(float windowX, float windowY) const;
    void pointerDown(Vec2 at, bool touch);
    void pointerUp(Vec2 at, bool touch);
    void pointerMove(Vec2 at, bool touch);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    WindowEvents events_;
    PointerState pointer_;
    KeyboardState keyboard_;
    Vec2 lastPosition_;
    std::optional<int64_t> activeFinger_; // the finger that drives the pointer
    int width_ = 0;
    int height_ = 0;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
};

} // namespace kr
