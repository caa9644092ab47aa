/*
 * Opens an SDL window with a GL context and turns SDL's event queue into per-frame state.
 * pumpEvents clears the one-frame flags, passes each queued event to handleEvent, then works out
 * how far the pointer moved; edges recorded by a direct handleEvent call last until the next pump
 * begins. Mouse and finger input meet in the same pointer methods, which share one held flag and
 * raise an edge only when it flips. Positions are scaled with the sizes cached by refreshSize, so
 * those must be current before a pointer event is converted.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>

namespace kr {

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string* error) {
    // The SDL error is read here, before the half-built window is destroyed on return, so the
    // cleanup cannot overwrite the reason.
    auto fail = [&](const std::string& what) {
        if (error != nullptr) {
            *error = what + ": " + SDL_GetError();
        }
        return std::unique_ptr<Window>();
    };
    // Owned from the start: an early return runs the destructor, which undoes just the steps that
    // succeeded.
    std::unique_ptr<Window> window(new Window());
    // A finger is read from its own events only: synthetic mouse events for touches (and touches for
    // the mouse) would press twice. The which/touchId checks below stay for platforms that ignore
    // the hints.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail("cannot start SDL video");
    }
    window->videoStarted_ = true;
    const bool es = settings.api == GlApi::Es;
    // SDL uses these attributes when it creates the window and the context, so they have to be set
    // before both. Es asks for 3.0 with the ES profile, otherwise 3.3 core.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (settings.highDpi) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    flags |= settings.hidden ? static_cast<Uint32>(SDL_WINDOW_HIDDEN) : static_cast<Uint32>(SDL_WINDOW_SHOWN);
    // A zero or negative size is raised to 1.
    window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (window->window_ == nullptr) {
        return fail("cannot create the window");
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (window->context_ == nullptr) {
        return fail(es ? "cannot create an OpenGL ES 3.0 context"
                       : "cannot create an OpenGL 3.3 core context");
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // The result is dropped on purpose: a driver that refuses vsync does not stop the window from
    // opening.
    window->setVsync(settings.vsync);
    // Read back from SDL, since the size granted may differ from the one asked for and toPixels
    // needs both sizes.
    window->refreshSize();
    return window;
}

// Tears down in reverse order of creation, because the context belongs to the window and the
// window to the video subsystem.
Window::~Window() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

Window::ProcLoader Window::glLoader() {
    return &SDL_GL_GetProcAddress;
}

bool Window::setVsync(bool on) {
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void Window::swapBuffers() {
    SDL_GL_SwapWindow(window_);
}

std::string Window::glDescription() const {
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time, so no GL header or direct link is needed. The text is only meaningful
    // while a context is current.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) {
        return "unknown";
    }
    constexpr unsigned int kVersion = 0x1F02;
    constexpr unsigned int kRenderer = 0x1F01;
    auto text = [&](unsigned int name) {
        const unsigned char* s = getString(name);
        return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(kVersion) + " on " + text(kRenderer);
}

// The new context gets the version and profile chosen in open, because SDL keeps its GL
// attributes. On failure context_ is null, which the destructor accepts, and no context is
// current.
bool Window::replaceContext() {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    return true;
}

void Window::refreshSize() {
    SDL_GetWindowSize(window_, &width_, &height_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
}

Vec2 Window::toPixels(float windowX, float windowY) const {
    // Mouse events come in window units from the top; the game's pixels are the drawable's, from the bottom.
    const float sx = width_ > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(width_) : 1.0f;
    const float sy = height_ > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(height_) : 1.0f;
    // The - 1 puts the bottom row at 0. With a 540x960 window and a 1080x1920 drawable, (100, 959)
    // becomes (200, 0) and (100, 0) becomes (200, 1918).
    return {windowX * sx, (static_cast<float>(height_) - 1.0f - windowY) * sy};
}

void Window::beginFrame() {
    events_ = WindowEvents{};
    keyboard_.beginFrame();
    pointer_.pressed = false;
    pointer_.released = false;
    // Only edges are cleared above; held, position and isTouch carry over, and this copy is the
    // base for the frame's delta.
    lastPosition_ = pointer_.position;
}

void Window::pointerDown(Vec2 at, bool touch) {
    pointer_.position = at;
    pointer_.isTouch = touch;
    // A second down while held moves the pointer but is no new press. Down and up within one frame
    // leave held false with both edges set.
    if (!pointer_.held) {
        pointer_.held = true;
        pointer_.pressed = true;
    }
}

void Window::pointerUp(Vec2 at, bool touch) {
    pointer_.position = at;
    pointer_.isTouch = touch;
    if (pointer_.held) {
        pointer_.held = false;
        pointer_.released = true;
    }
}

void Window::pointerMove(Vec2 at, bool touch) {
    pointer_.position = at;
    pointer_.isTouch = touch;
}

void Window::pumpEvents() {
    beginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handleEvent(event);
    }
    // The net movement of the frame: x going from 10 to 30 and back to 25 gives 15.
    pointer_.delta = pointer_.position - lastPosition_;
}

void Window::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        events_.quit = true;
        break;
    case SDL_APP_TERMINATING:
        events_.quit = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        events_.background = true;
        // As with a lost focus: the fingers on the glass when the app left never lift for us.
        keyboard_.releaseAll();
        // There is no event position here, so the pointer lifts where it last was. Dropping the
        // finger as well lets the next touch take the pointer; otherwise it would be ignored as a
        // second finger.
        pointerUp(pointer_.position, pointer_.isTouch);
        activeFinger_.reset();
        break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        events_.foreground = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        events_.contextReset = true;
        // The system may have made the replacement context itself; draw into whichever is current.
        if (SDL_GLContext current = SDL_GL_GetCurrentContext(); current != nullptr) {
            context_ = current;
        }
        break;
    case SDL_TEXTINPUT:
        events_.typed += event.text.text;
        break;
    case SDL_KEYDOWN:
        // Backspace yields no text event, so it is added by hand. This stands before the repeat
        // check so that a held key keeps deleting, while press and escape react to the first event
        // only.
        if (event.key.keysym.sym == SDLK_BACKSPACE) {
            events_.typed += '\b';
        }
        if (event.key.repeat == 0) {
            keyboard_.press(event.key.keysym.sym);
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                events_.escape = true;
            }
        }
        break;
    case SDL_KEYUP:
        keyboard_.release(event.key.keysym.sym);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        // One resize can send both events; the second merely reads the same sizes again.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            refreshSize();
            events_.resized = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            events_.focusLost = true;
            // Button and key releases that happen elsewhere never reach us: let go now.
            keyboard_.releaseAll();
            pointerUp(pointer_.position, pointer_.isTouch);
            activeFinger_.reset();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            events_.focusGained = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            events_.minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            events_.restored = true;
            break;
        default:
            break;
        }
        break;
    // Touches also arrive as synthetic mouse events and the other way round; each kind is taken
    // from its own source only, so a tap is one press.
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            pointerDown(toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
                        false);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            pointerUp(toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
                      false);
        }
        break;
    case SDL_MOUSEMOTION:
        // While a finger drives the pointer, mouse motion must not pull it away.
        if (event.motion.which != SDL_TOUCH_MOUSEID && !activeFinger_) {
            pointerMove(toPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
                        false);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
            break;
        }
        // Finger coordinates are normalised over the window.
        const Vec2 at = toPixels(event.tfinger.x * static_cast<float>(width_),
                                 event.tfinger.y * static_cast<float>(height_));
        const int64_t finger = event.tfinger.fingerId;
        if (event.type == SDL_FINGERDOWN) {
            // The first finger owns the pointer until it lifts. A second finger still down at that
            // moment does not take over, since an empty activeFinger_ matches no id; it has to
            // touch down again.
            if (!activeFinger_) {
                activeFinger_ = finger;
                pointerDown(at, true);
            }
        } else if (activeFinger_ == finger) {
            if (event.type == SDL_FINGERUP) {
                activeFinger_.reset();
                pointerUp(at, true);
            } else {
                pointerMove(at, true);
            }
        }
        break;
    }
    default:
        break;
    }
}

} // namespace kr
