// Frame time of a whole race drawn at 540 x 960, and the draw calls per frame. Run it on the
// software renderer limited to two cores, as the note asks:
//
//   SDL_VIDEODRIVER=offscreen taskset -c 0,1 build/<dir>/bench/frame/frame_bench
//
// Options: --frames N (a cap; the race ends earlier when it is over), --level N (1 is a night race),
// --size WxH (the window, 540x960 by default), --scale S (the 3-D scene's render scale, 0.25-1),
// --adaptive (the quality tier picks the scale from the frame times, aiming at 120 frames a second),
// --screenshot FILE (writes the last frame), --gles or --gl (the context kind; desktop core by default),
// --measure-from N (under callgrind started with --collect-atstart=no, counts only frames N and on,
// so the shader compiles of the first frames stay out of a per-frame instruction count).

#include "content/models/OffscreenRace.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KR_FRAME_BENCH_CALLGRIND 1
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// CPU time of the whole process, the rasteriser's threads included: on a shared machine it moves
// far less than the wall clock when other work takes the cores.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int frames = 5400;
    kr::OffscreenRace::Settings settings;
    std::string screenshot;
    float renderScale = 1.0f;
    bool adaptive = false;
    int measureFrom = -1;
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
        } else if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &settings.width, &settings.height) != 2) {
                std::fprintf(stderr, "frame_bench: --size wants WxH\n");
                return 2;
            }
        } else if (arg == "--adaptive") {
            adaptive = true;
        } else if (arg == "--scale" && i + 1 < argc) {
            renderScale = static_cast<float>(std::atof(argv[++i]));
        } else if (arg == "--measure-from" && i + 1 < argc) {
            measureFrom = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: frame_bench [--frames N] [--level N] [--size WxH] [--scale S | "
                                 "--adaptive] [--screenshot FILE] [--gles | --gl] [--measure-from N]\n");
            return 2;
        }
    }
    std::string error;
    auto race = kr::OffscreenRace::open(settings, &error);
    if (!race) {
        std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
        return 1;
    }
    kr::Renderer& renderer = race->renderer();
    renderer.setRenderScale(renderScale);
    if (adaptive) {
        kr::QualityTier::Settings tier;
        tier.budgetMs = 1000.0 / 120.0;
        renderer.enableAdaptiveQuality(tier);
    }
    std::vector<int> tierFrames(kr::QualityTier::kScales.size(), 0);
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    std::vector<double> cpuMs;
    std::vector<int> drawCalls;
    double triangles = 0.0;
    double renderers = 0.0;
    double culled = 0.0;
    double tooSmall = 0.0;
    double overlayCalls = 0.0;
#ifndef KR_FRAME_BENCH_CALLGRIND
    if (measureFrom >= 0) {
        std::fprintf(
            stderr, "frame_bench: --measure-from needs a build with valgrind's headers (package valgrind)\n");
        return 2;
    }
#endif
    for (int i = 0; i < frames && !race->raceOver(); ++i) {
#ifdef KR_FRAME_BENCH_CALLGRIND
        if (i == measureFrom) {
            CALLGRIND_TOGGLE_COLLECT;
        }
#endif
        const auto start = Clock::now();
        const double cpuStart = processCpuMs();
        race->runFrame(true);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        renderer.reportFrameTime(ms.back());
        ++tierFrames[static_cast<size_t>(renderer.qualityTier().tier())];
        cpuMs.push_back(processCpuMs() - cpuStart);
        const kr::RenderStats& stats = race->stats();
        drawCalls.push_back(stats.drawCalls);
        triangles += static_cast<double>(stats.triangles);
        renderers += stats.meshRenderers;
        culled += stats.culled;
        tooSmall += stats.tooSmall;
        overlayCalls += stats.overlayDrawCalls;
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
    std::printf("context %s, render scale %s\n",
                settings.api == kr::GlApi::Es ? "OpenGL ES 3.0" : "OpenGL 3.3 core",
                adaptive ? "adaptive" : std::to_string(renderer.renderScale()).c_str());
    std::printf("frames %zu (race over: %s)\n", ms.size(), race->raceOver() ? "yes" : "no");
    std::printf("frame time median %.2f ms  p99 %.2f ms  max %.2f ms\n", at(0.5), at(0.99), sorted.back());
    std::printf("cpu time per frame median %.2f ms (all threads)\n", medianOf(cpuMs));
    std::printf("draw calls mean %.1f  max %d\n", calls / static_cast<double>(drawCalls.size()),
                *std::max_element(drawCalls.begin(), drawCalls.end()));
    const double n = static_cast<double>(ms.size());
    if (adaptive) {
        std::printf("frames per tier:");
        for (size_t t = 0; t < tierFrames.size(); ++t) {
            std::printf(" scale %.2f: %d", kr::QualityTier::kScales[t], tierFrames[t]);
        }
        std::printf("\n");
    }
    std::printf("per frame: triangles %.0f  mesh renderers %.1f drawn  pieces culled %.1f outside the view, "
                "%.1f too small  HUD draw calls %.1f\n",
                triangles / n, renderers / n, culled / n, tooSmall / n, overlayCalls / n);
    return 0;
}
