#include "app/WindowedRunner.h"

#include "app/ClearColorRenderer.h"
#include "app/GameApp.h"
#include "app/WindowInput.h"
#include "platform/input/Input.h"

#include <SDL.h>

#include <iostream>

namespace kr {
namespace {

// Owns SDL, the window and the context, and releases them in reverse order on every way out.
class WindowSession {
public:
    ~WindowSession() {
        if (context_ != nullptr) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        if (initialised_) {
            SDL_Quit();
        }
    }

    bool open(std::string& error) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        initialised_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow(WindowedRunner::kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   WindowedRunner::kWidth, WindowedRunner::kHeight,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
            return false;
        }
        return true;
    }

    SDL_Window& window() { return *window_; }

private:
    bool initialised_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// Also hands every event to the pointer: the frame's input is ready before the frame runs.
bool closeRequested(SDL_Window& window, WindowInput& pointer, InputState& state) {
    int drawableWidth = 0;
    int drawableHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GL_GetDrawableSize(&window, &drawableWidth, &drawableHeight);
    SDL_GetWindowSize(&window, &windowWidth, &windowHeight);
    pointer.beginFrame(state, drawableWidth, drawableHeight, windowWidth, windowHeight);
    SDL_Event event;
    bool close = false;
    while (SDL_PollEvent(&event) != 0) {
        pointer.handle(event, state);
        if (event.type == SDL_QUIT) {
            close = true;
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            close = true;
        }
    }
    return close;
}

} // namespace

int WindowedRunner::run(GameApp& app) {
    WindowSession session;
    std::string error;
    if (!session.open(error)) {
        std::cerr << "kartrace: " << error << '\n';
        return 1;
    }
    ClearColorRenderer& renderer = app.engine().addService<ClearColorRenderer>(session.window());
    if (!renderer.load(error)) {
        std::cerr << "kartrace: " << error << '\n';
        return 1;
    }

    WindowInput pointer;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    int swapInterval = -2; // unknown until the first frame sets it
    while (!app.finished()) {
        if (closeRequested(session.window(), pointer, Input::of(app.engine()).mutableState())) {
            // The next frame runs onQuit for every component and ends the loop.
            app.engine().quit();
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        app.runFrame(static_cast<double>(now - last) / ticksPerSecond);
        last = now;

        const Time& time = app.engine().time();
        const int wantedInterval = time.verticalSync() ? 1 : 0;
        if (wantedInterval != swapInterval) {
            SDL_GL_SetSwapInterval(wantedInterval);
            swapInterval = wantedInterval;
        }
        SDL_GL_SwapWindow(&session.window());

        // Without vertical sync, the target frame rate paces the loop.
        if (wantedInterval == 0 && time.targetFrameRate() > 0) {
            const double frameSeconds = 1.0 / time.targetFrameRate();
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
            if (spent < frameSeconds) {
                SDL_Delay(static_cast<Uint32>((frameSeconds - spent) * 1000.0));
            }
        }
    }
    return 0;
}

} // namespace kr
