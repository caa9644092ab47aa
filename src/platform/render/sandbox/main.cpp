// Render sandbox: the showcase scene in a window, or one offscreen frame saved as a PNG.
//
//   render_sandbox                       window, Escape quits
//   render_sandbox --screenshot out.png  renders (after --warmup frames) and saves
//   render_sandbox --frames 300          runs that many frames and prints the mean frame time
//                                        (engine frame + render + swap, hidden offscreen window)

#include "platform/core/Log.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/render/sandbox/RenderShowcase.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Options {
    std::string screenshot;
    // Stays at -1 unless --frames is given, which lets 0 count as a request: a hidden run of the
    // warmup frames without a timing.
    int frames = -1;
    int warmup = 30;
    int width = 540;
    int height = 960;
};

// Stops at the first argument it cannot use and returns false. Options read before that point keep
// their new values, so the caller should not go on with them.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Reads the argument after the current one as a number and moves the loop's own index past
        // it. The value is left untouched on failure.
        auto next = [&](int& value) {
            if (i + 1 >= argc) {
                return false;
            }
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            // Trailing characters, as in 12x, are refused, and so is a number too big for long,
            // since strtol then returns a limit outside 0 to 100000.
            if (end == nullptr || *end != '\0' || v < 0 || v > 100000) {
                return false;
            }
            value = static_cast<int>(v);
            return true;
        };
        // As the last argument, --screenshot has no file name to take; it then falls through to
        // the final branch and is refused.
        if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else if (arg == "--frames") {
            if (!next(options.frames)) {
                return false;
            }
        } else if (arg == "--warmup") {
            if (!next(options.warmup)) {
                return false;
            }
        } else if (arg == "--size") {
            // Width is read before height because || works from left to right. A zero passes the
            // number check, so it is turned down here.
            if (!next(options.width) || !next(options.height) || options.width < 1 || options.height < 1) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: render_sandbox [--screenshot FILE] [--frames N] [--warmup N] [--size W H]\n");
        return 2;
    }
    const bool offscreen = !options.screenshot.empty() || options.frames >= 0;

    kr::WindowSettings windowSettings;
    windowSettings.title = "Render sandbox";
    windowSettings.width = options.width;
    windowSettings.height = options.height;
    // Waiting for the display would be counted in the measured frame times, so vsync is on only
    // for the visible window.
    windowSettings.vsync = !offscreen;
    windowSettings.hidden = offscreen;
    std::string error;
    auto window = kr::Window::open(windowSettings, &error);
    if (!window) {
        std::fprintf(stderr, "render_sandbox: %s\n", error.c_str());
        return 1;
    }
    // The OpenGL loader comes from the window, which therefore has to be open by now.
    auto backend = kr::GlRenderBackend::create(kr::Window::glLoader(), &error);
    if (!backend) {
        std::fprintf(stderr, "render_sandbox: %s\n", error.c_str());
        return 1;
    }
    kr::Log::info("render_sandbox: OpenGL " + window->glDescription());

    // Taken before the move below empties backend; the timing loop needs it to reach Finish.
    kr::GlRenderBackend* glBackend = backend.get();
    // Declared after the window, so on return the engine is destroyed first, while the window
    // still exists.
    kr::Engine engine;
    kr::Renderer& renderer = engine.addService<kr::Renderer>(std::move(backend));
    renderer.setOutputSize(window->drawableWidth(), window->drawableHeight());
    const kr::RenderShowcase show = kr::RenderShowcase::build(engine.scene(), renderer.settings());

    // Offscreen runs advance by a fixed step instead of the clock, so the picture does not depend
    // on the machine's speed. With the default warmup, a screenshot shows the scene at 31/60,
    // about 0.52 seconds.
    const double step = 1.0 / 60.0;
    double shownSeconds = 0.0;
    // Moves the show before running the frame, so that the trail records the new position.
    // Swapping is left to the caller, because the screenshot has to be read first.
    auto runOne = [&]() {
        window->pumpEvents();
        if (window->events().resized) {
            renderer.setOutputSize(window->drawableWidth(), window->drawableHeight());
        }
        shownSeconds += step;
        show.animate(static_cast<float>(shownSeconds));
        engine.runFrame(step);
    };

    if (offscreen) {
        for (int i = 0; i < options.warmup; ++i) {
            runOne();
            window->swapBuffers();
        }
        if (options.frames > 0) {
            using Clock = std::chrono::steady_clock;
            double totalMs = 0.0;
            for (int i = 0; i < options.frames; ++i) {
                const auto start = Clock::now();
                runOne();
                window->swapBuffers();
                // An offscreen swap does not wait for the rasteriser; finishing does.
                glBackend->gl().Finish();
                totalMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
            std::printf("frames %d  mean frame %.2f ms  draw calls %d  triangles %lld\n", options.frames,
                        totalMs / options.frames, renderer.stats().drawCalls,
                        static_cast<long long>(renderer.stats().triangles));
        }
        if (!options.screenshot.empty()) {
            // Draws one more frame and reads it without a swap, as OpenGL leaves the back buffer
            // undefined after one.
            runOne();
            const kr::Image image = renderer.readPixels();
            if (!kr::PngWriter::write(image, options.screenshot, &error)) {
                std::fprintf(stderr, "render_sandbox: %s\n", error.c_str());
                return 1;
            }
            std::printf("wrote %s (%dx%d, %d draw calls)\n", options.screenshot.c_str(), image.width,
                        image.height, renderer.stats().drawCalls);
        }
        return 0;
    }

    using Clock = std::chrono::steady_clock;
    // Set right before the loop, so the first time step does not include the setup.
    auto last = Clock::now();
    while (!window->events().quit && !window->events().escape) {
        window->pumpEvents();
        if (window->events().resized) {
            renderer.setOutputSize(window->drawableWidth(), window->drawableHeight());
        }
        const auto now = Clock::now();
        // Real elapsed time drives the show here, which keeps its speed the same at whatever rate
        // frames are drawn.
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        shownSeconds += dt;
        show.animate(static_cast<float>(shownSeconds));
        engine.runFrame(dt);
        window->swapBuffers();
    }
    return 0;
}
