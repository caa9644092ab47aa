// Frame time of a whole race drawn at 540 x 960, and the draw calls per frame. Run it on the
// software renderer limited to two cores, as the note asks:
//
//   SDL_VIDEODRIVER=offscreen taskset -c 0,1 build/<dir>/bench/frame/frame_bench
//
// Options: --frames N (a cap; the race ends earlier when it is over), --level N (1 is a night race),
// --screenshot FILE (writes the last frame), --gles or --gl (the context kind; desktop core by default).

#include "content/models/OffscreenRace.h"
#include "platform/render/PngWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    int frames = 5400;
    kr::OffscreenRace::Settings settings;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--level" && i + 1 < argc) {
            settings.levelCounter = std::atoi(argv[++i]);
        } else if (arg == "--gles") {
            settings.api = kr::GlApi::Es;
        } else if (arg == "--gl") {
            settings.api = kr::GlApi::Desktop;
        } else if (arg == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: frame_bench [--frames N] [--level N] [--screenshot FILE] [--gles | --gl]\n");
            return 2;
        }
    }
    std::string error;
    auto race = kr::OffscreenRace::open(settings, &error);
    if (!race) {
        std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    std::vector<int> drawCalls;
    for (int i = 0; i < frames && !race->raceOver(); ++i) {
        const auto start = Clock::now();
        race->runFrame(true);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        drawCalls.push_back(race->stats().drawCalls);
    }
    if (!screenshot.empty() && !kr::PngWriter::write(race->readPixels(), screenshot, &error)) {
        std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
        return 1;
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        return sorted[std::min(sorted.size() - 1,
                               static_cast<size_t>(q * static_cast<double>(sorted.size())))];
    };
    double calls = 0.0;
    for (const int c : drawCalls) {
        calls += c;
    }
    std::printf("context %s\n", settings.api == kr::GlApi::Es ? "OpenGL ES 3.0" : "OpenGL 3.3 core");
    std::printf("frames %zu (race over: %s)\n", ms.size(), race->raceOver() ? "yes" : "no");
    std::printf("frame time median %.2f ms  p99 %.2f ms  max %.2f ms\n", at(0.5), at(0.99), sorted.back());
    std::printf("draw calls mean %.1f  max %d\n", calls / static_cast<double>(drawCalls.size()),
                *std::max_element(drawCalls.begin(), drawCalls.end()));
    return 0;
}
