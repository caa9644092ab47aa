// Whole races on the authored levels: the bot drives the player against five opponents from the
// release to the end of the main track. Reports simulated seconds per wall-clock second and the mean
// and worst wall time of one racing frame (game logic plus physics; the headless run has no
// renderer), from the release of the karts to the end of the race.
//
//   race_bench [--benchmark_filter=Level/2]
#include "content/karts/HeadlessRace.h"
#include "content/karts/KartContent.h"
#include "content/track/TrackContent.h"
#include "core/GameState.h"
#include "platform/core/DataFolder.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace kr {
namespace {

std::filesystem::path assetsDir() {
    const char* fromEnvironment = std::getenv("KARTRACE_ASSETS_DIR");
    return fromEnvironment != nullptr ? fromEnvironment : KARTRACE_SOURCE_ASSETS;
}

// A data folder of this process's own: two benches running at once must not empty each other's.
std::filesystem::path dataFolder(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
}

struct Content {
    std::shared_ptr<const TrackContent> track;
    KartContent karts;
    bool ok = false;
};

const Content& content() {
    static const Content loaded = [] {
        Content c;
        auto track = TrackContent::load(assetsDir());
        auto karts = KartContent::load(assetsDir());
        if (track && karts) {
            c.track = track.value();
            c.karts = std::move(karts).value();
            c.ok = true;
        }
        return c;
    }();
    return loaded;
}

// The same loop as HeadlessRace::run, with a clock around every frame. Only racing frames count:
// the level's build and the pre-game wait are not a frame of play.
struct TimedRace {
    double total = 0.0; // seconds
    double worst = 0.0;
    uint64_t frames = 0;
    RaceReport report;
};

TimedRace timeRace(Engine& engine, const HeadlessRace::Options& options) {
    RaceMonitor monitor(engine, options.monitor);
    Input::of(engine).setSource(std::make_shared<BotDriver>());
    TimedRace race;
    bool started = false;
    for (uint64_t frame = 0; !monitor.finished() && frame < 60 * 300; ++frame) {
        const auto begin = std::chrono::steady_clock::now();
        engine.runFrame(1.0 / 60.0);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        GameState* game = GameState::Instance();
        if (!started && game != nullptr && game->begun()) {
            started = true;
            game->StartGame();
        }
        monitor.afterFrame();
        if (monitor.released()) {
            race.total += seconds;
            race.worst = std::max(race.worst, seconds);
            ++race.frames;
        }
    }
    race.report = monitor.report();
    return race;
}

// One race from a fresh store in `data`, on an engine of its own.
TimedRace freshRace(const Content& c, const std::filesystem::path& data,
                    const HeadlessRace::Options& options) {
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    HeadlessRace::startFresh(data);
    const auto engine = std::make_unique<Engine>();
    HeadlessRace::load(*engine, *c.track, c.karts, options);
    return timeRace(*engine, options);
}

void WholeRace(benchmark::State& state) {
    const Content& c = content();
    if (!c.ok) {
        state.SkipWithError("the assets did not load");
        return;
    }
    const std::filesystem::path data = dataFolder("kartrace-race-bench");
    for (auto _ : state) {
        HeadlessRace::Options options;
        options.seed = 42;
        options.levelIndex = static_cast<int>(state.range(0));
        options.opponentCount = 5;
        const TimedRace race = freshRace(c, data, options);
        state.counters["race_frames"] = static_cast<double>(race.frames);
        state.counters["sim_s_per_wall_s"] = (static_cast<double>(race.frames) / 60.0) / race.total;
        state.counters["frame_mean_us"] = race.total / static_cast<double>(race.frames) * 1e6;
        state.counters["frame_worst_us"] = race.worst * 1e6;
        state.counters["all_reached_end"] = race.report.everyKartReachedEnd() ? 1.0 : 0.0;
    }
    DataFolder::set({});
    std::filesystem::remove_all(data);
}

BENCHMARK(WholeRace)->Name("Level")->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);

// The same race with a crowd: the player against 95 opponents instead of 5, on level 0 (argument:
// opponents). Reports the mean racing frame and how many karts ever left the surface; the frame's
// cost over the six-kart race's is the figure to watch (16 times the karts should cost at most 16
// times as much).
void Crowd(benchmark::State& state) {
    const Content& c = content();
    if (!c.ok) {
        state.SkipWithError("the assets did not load");
        return;
    }
    const std::filesystem::path data = dataFolder("kartrace-race-bench-crowd");
    for (auto _ : state) {
        HeadlessRace::Options options;
        options.seed = 42;
        options.opponentCount = static_cast<int>(state.range(0));
        const TimedRace race = freshRace(c, data, options);
        const RaceReport& report = race.report;
        int off = 0;
        for (const RaceReport::Kart& kart : report.ranking) {
            off += kart.offSurfaceFrames > 0 ? 1 : 0;
        }
        state.counters["karts"] = static_cast<double>(report.ranking.size());
        state.counters["karts_off_surface"] = static_cast<double>(off);
        state.counters["race_frames"] = static_cast<double>(race.frames);
        state.counters["frame_mean_us"] = race.total / static_cast<double>(race.frames) * 1e6;
    }
    DataFolder::set({});
    std::filesystem::remove_all(data);
}

BENCHMARK(Crowd)->Arg(5)->Arg(95)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace kr

BENCHMARK_MAIN();
