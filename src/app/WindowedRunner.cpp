#include "app/WindowedRunner.h"

#include "app/GameApp.h"
#include "app/HeadlessRaceSession.h"
#include "app/PauseOverlay.h"
#include "app/PlayerTrace.h"
#include "app/ReplayRecorder.h"
#include "app/UiTrace.h"
#include "app/WindowInput.h"
#include "app/WindowPause.h"
#include "platform/audio/AudioService.h"
#include "platform/core/ApplicationFocus.h"
#include "platform/haptics/HapticsService.h"
#include "platform/input/Input.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <array>
#include <iostream>
#include <memory>
#include <optional>

namespace kr {
namespace {

constexpr double kFixedFrameSeconds = 1.0 / 60.0;
// Behind the pause screen nothing moves: 20 redraws a second keep its buttons lively at about a
// seventh of a running game's processor time on the software renderer (0.3 of a core against 2,
// 540x960). The same wait polls a minimised window.
constexpr Uint32 kPausedPollMilliseconds = 50;

// The safe-area setting is in window units, as platforms report it; the canvases work in pixels.
void applySafeArea(const AppOptions& options, const Window& window) {
    const std::array<int, 4> insets = options.safeArea.value_or(std::array<int, 4>{});
    const float sx = window.width() > 0 ? static_cast<float>(window.drawableWidth()) / window.width() : 1.0f;
    const float sy =
        window.height() > 0 ? static_cast<float>(window.drawableHeight()) / window.height() : 1.0f;
    UiCanvas::setSafeArea({static_cast<float>(insets[0]) * sx, static_cast<float>(insets[2]) * sx,
                           static_cast<float>(insets[1]) * sy, static_cast<float>(insets[3]) * sy});
}

double secondsBetween(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

} // namespace

int WindowedRunner::run(GameApp& app, const Hooks& hooks) {
    const AppOptions& options = app.options();
    const bool screenshot = options.screenshot.has_value();
    WindowSettings settings;
    settings.title = kTitle;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    settings.vsync = false;
    settings.hidden = screenshot;
    settings.api = options.glApi;
    std::string error;
    std::unique_ptr<Window> window = Window::open(settings, &error);
    if (!window) {
        std::cerr << "kartrace: " << error << '\n';
        return 1;
    }
    std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::create(Window::glLoader(), &error);
    if (!backend) {
        std::cerr << "kartrace: " << error << '\n';
        return 1;
    }
    Engine& engine = app.engine();
    // The race scene's managers may have asked for the renderer already; it keeps their settings.
    Renderer& renderer = engine.ensureService<Renderer>();
    GlRenderBackend& gl = *backend;
    renderer.setBackend(std::move(backend));
    renderer.setOutputSize(window->drawableWidth(), window->drawableHeight());
    applySafeArea(options, *window);
    if (options.renderScale || screenshot) {
        renderer.setRenderScale(options.renderScale.value_or(1.0f));
    } else {
        // Judged on whole frames, swap included: at the display's pace a frame takes a refresh, so a
        // window of frames a little slower than that is missing refreshes.
        QualityTier::Settings tier;
        tier.budgetMs = 1.15 * 1000.0 / 60.0;
        tier.comfortable = 0.9;
        renderer.enableAdaptiveQuality(tier);
    }
    // The backend's GL objects die with the context: let go of them while the window still exists
    // (the engine, and the renderer with it, outlives this function).
    struct DropBackend {
        Renderer& renderer;
        ~DropBackend() { renderer.setBackend(nullptr); }
    } dropBackend{renderer};

    // A screenshot is drawn, not heard.
    AudioService& audio = AudioService::of(engine);
    if (!screenshot) {
        audio.openDevice();
        HapticsService::of(engine).openDevice(); // a rumble where one is attached; recorded either way
    }

    // A screenshot is of a bot race: the bot takes the pointer once the race scene is there.
    std::optional<HeadlessRaceSession> botRace;
    if (screenshot) {
        HeadlessRaceSession::Options race;
        race.seed = options.seed.value_or(0);
        race.timeLimitSeconds = 1e9; // the frame count ends the run
        botRace.emplace(engine, race);
    }
    // Every race a player plays can be played again: a bot race for a screenshot needs no replay.
    const bool replaying = static_cast<bool>(hooks.nextFrame);
    std::optional<ReplayRecorder> recorder;
    if (!screenshot && !replaying) {
        recorder.emplace(app, options.record);
    }
    std::optional<PlayerTrace> trace;
    if (options.tracePlayer) {
        trace.emplace();
    }

    std::optional<UiTrace> uiTrace;
    if (options.traceUi) {
        uiTrace.emplace();
    }

    PauseOverlay& pause = app.pause();
    if (options.paused && !screenshot) {
        pause.open();
    }
    WindowPause away;
    Uint64 last = SDL_GetPerformanceCounter();
    bool vsync = false;
    while (!app.finished()) {
        window->pumpEvents();
        const WindowEvents& events = window->events();
        if (events.quit) {
            // The next frame runs onQuit for every component and ends the loop, paused or not.
            engine.quit();
        }
        if (events.resized) {
            renderer.setOutputSize(window->drawableWidth(), window->drawableHeight());
            applySafeArea(options, *window); // the pixel density may have changed with the screen
        }
        away.apply(events);
        ApplicationFocus::report(!away.away());
        if (events.contextReset) {
            // A phone dropped the context in the background: the scene still has every mesh and
            // texture, so the game goes on where it stood instead of starting again.
            if (!gl.recoverContext(Window::glLoader(), &error)) {
                std::cerr << "kartrace: the lost OpenGL context cannot be rebuilt: " << error << '\n';
                return 1;
            }
            window->setVsync(vsync); // the swap interval belonged to the old context
        }
        if (away.enteredBackground() && !app.saveProgress()) {
            std::cerr << "kartrace: the progress could not be saved on the way to the background\n";
        }
        if (!screenshot && !replaying) {
            // Escape (the phone's Back) opens the pause screen and closes it again. A player who
            // leaves the window finds the game waiting behind it.
            if (events.escape) {
                pause.toggle();
            }
            if (away.away()) {
                pause.open();
            }
        }
        // The sound stands still with the game and carries on where it was.
        if (app.holdsFrames() || away.hidden()) {
            audio.pause();
        } else {
            audio.resume();
        }
        if (away.hidden() && !engine.quitRequested() && !screenshot) {
            if (hooks.afterFrame) {
                hooks.afterFrame(*window, renderer, false);
            }
            SDL_Delay(kPausedPollMilliseconds);
            last = SDL_GetPerformanceCounter(); // the pause is not owed as game time
            continue;
        }
        InputState input;
        double replaySeconds = 0.0;
        if (replaying) {
            if (!hooks.nextFrame(replaySeconds, input)) {
                break;
            }
            Input::of(engine).setState(input);
        } else if (!botRace) {
            // Routes the pointer to the UI at once: a click on Resume closes the pause screen
            // before the frame below would be held.
            input = WindowInput::read(*window);
            Input::of(engine).setState(input);
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        const bool held = app.holdsFrames();
        const double seconds = replaying    ? replaySeconds
                               : screenshot ? kFixedFrameSeconds
                                            : secondsBetween(last, now);
        app.runFrame(seconds);
        last = now;
        if (recorder && !held) {
            recorder->afterFrame(seconds, input, renderer.outputWidth(), renderer.outputHeight());
        }
        if (botRace && !held) {
            botRace->afterFrame();
        }
        if (trace && !held) {
            trace->afterFrame(std::cout);
        }
        if (uiTrace) {
            uiTrace->afterFrame(
                std::cout, UiTrace::canvasesOf(app),
                {{static_cast<float>(window->drawableWidth()), static_cast<float>(window->drawableHeight())},
                 {static_cast<float>(window->width()), static_cast<float>(window->height())}});
        }
        if (screenshot && app.finished()) {
            if (options.paused) {
                // The race's last frame once more, under the pause screen as a player would see it.
                pause.open();
                renderer.render(engine.scene());
            }
            // Read before the swap: afterwards the back buffer's contents are undefined.
            if (!PngWriter::write(renderer.readPixels(), options.screenshot->string(), &error)) {
                std::cerr << "kartrace: " << error << '\n';
                return 1;
            }
        }
        if (hooks.afterFrame) {
            hooks.afterFrame(*window, renderer, true);
        }
        if (held) {
            window->swapBuffers();
            SDL_Delay(kPausedPollMilliseconds);
            continue;
        }

        const Time& time = engine.time();
        if (time.verticalSync() != vsync && !screenshot) {
            vsync = time.verticalSync();
            window->setVsync(vsync);
        }
        window->swapBuffers();
        renderer.reportFrameTime(secondsBetween(now, SDL_GetPerformanceCounter()) * 1000.0);

        // Without vertical sync, the target frame rate paces the loop.
        if (!screenshot && !vsync && time.targetFrameRate() > 0) {
            const double frameSeconds = 1.0 / time.targetFrameRate();
            const double spent = secondsBetween(now, SDL_GetPerformanceCounter());
            if (spent < frameSeconds) {
                SDL_Delay(static_cast<Uint32>((frameSeconds - spent) * 1000.0));
            }
        }
    }
    if (recorder) {
        recorder->finish();
    }
    return 0;
}

} // namespace kr
