#pragma once

#include "platform/render/Image.h"
#include "platform/render/RenderStats.h"
#include "platform/window/GlApi.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kr {

class Engine;
class GlRenderBackend;
class Renderer;
class RaceMonitor;
class Window;

// A race of the game drawn into a hidden window (works with SDL_VIDEODRIVER=offscreen and no
// display): the race scene with every manager and the presentation, started automatically. The
// frame benchmark and the screenshot checks drive it frame by frame.
class OffscreenRace {
public:
    struct Settings {
        int width = 540;
        int height = 960;
        int levelCounter = 0; // stored before the race starts: 1, 4, 7 ... are night races
        uint64_t seed = 1;
        std::string dataFolder; // key-value store; empty: a fresh temporary folder
        GlApi api = GlApi::Desktop;
    };

    // Null with a reason in `error` when there is no GL context or the content does not load.
    static std::unique_ptr<OffscreenRace> open(const Settings& settings, std::string* error);
    ~OffscreenRace();

    // One frame of 1/60 s (engine, render, swap). With `finish`, waits for the rasteriser so a
    // timing around the call is the frame's real cost.
    void runFrame(bool finish = false);
    Image readPixels();
    const RenderStats& stats() const;
    Engine& engine() { return *engine_; }
    Renderer& renderer() { return *renderer_; }
    bool raceOver() const;
    // True when the frames are drawn in an OpenGL ES context.
    bool drawsWithEs() const;

private:
    OffscreenRace() = default;

    std::unique_ptr<Window> window_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<RaceMonitor> monitor_; // every kart at the end of the main track ends the race
    Renderer* renderer_ = nullptr;
    GlRenderBackend* backend_ = nullptr;
    std::string ownedFolder_;
    bool started_ = false;
    bool leaving_ = false; // the race asked for the next scene
};

} // namespace kr
