// The game as the headless app runs it (every scene of the game, the HUD and the sound included), in
// one process:
//
//   Allocations/L   heap allocations (operator new and Bullet's allocator) per racing frame on level
//                   L, from the release to the end of the race, the first second of racing aside
//                   (pools and lists reach their size then): the mean, the worst frame and the frames
//                   that allocated at all.
//   StartUp         the app's start (content, scenes) to the end of the race scene's first frame.
//                   The HUD's pictures and the synthesised sounds are drawn once per process, so
//                   from the second iteration on this is a start-up with those ready; a fresh
//                   process is process_bench's.
//   Continue        a press on Continue at the results to the end of the next race's first frame
//                   in PreGame.
//
//   loop_bench [--benchmark_filter=Continue] [--alloc-stacks[=N]]
//
// --alloc-stacks prints, after the Allocations runs, the N (default 40) most frequent call stacks of
// the allocations counted in racing frames (a build with debug information names their lines).
#include "physics/AllocationCounter.h"

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/HeadlessRaceSession.h"
#include "content/karts/HeadlessRace.h"
#include "core/GameState.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "race/BotDriver.h"
#include "race/CartManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr uint64_t kFrameLimit = 60 * 300;
int gStacksToPrint = 0;

// A fresh data folder whose stored level counter picks the level, and the headless app on it. With
// a session, the bot drives and the race monitor watches as in `kartrace --headless`; without one,
// the bot drives and nothing ends the run.
struct Run {
    std::filesystem::path data;
    std::unique_ptr<GameApp> app;
    std::optional<HeadlessRaceSession> session;

    Run(int levelCounter, bool withSession) {
        data = std::filesystem::temp_directory_path() / "kartrace-loop-bench";
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        HeadlessRace::startFresh(data);
        KeyValueStore::instance().setInt("level", levelCounter);
        AppOptions options;
        options.headless = true;
        options.autostart = true;
        options.seed = 1;
        options.dataDir = data;
        app = std::make_unique<GameApp>(options);
        GameState::SetStateObserver([this](EGameState state) { entered = entered || state == awaited; });
        if (withSession) {
            session.emplace(app->engine(), HeadlessRaceSession::Options{});
        }
    }
    ~Run() {
        session.reset();
        app.reset();
        DataFolder::set({});
        std::filesystem::remove_all(data);
    }

    bool start() {
        std::string error;
        return app->start(error);
    }
    void frame() {
        app->runFrame(kFrame);
        if (session) {
            session->afterFrame();
        } else if (CartManager::Instance() != nullptr && !botDriving) {
            Input::of(app->engine()).setSource(std::make_shared<BotDriver>());
            botDriving = true;
        }
    }
    bool inState(EGameState state) const {
        const GameState* game = GameState::Instance();
        return game != nullptr && game->begun() && GameState::currentGameState == state;
    }
    // Frames until the game enters `state` (true) or the limit (false). The automatic start leaves
    // PreGame in the frame that entered it, so the state is caught as it is entered.
    bool runUntilEntered(EGameState state) {
        awaited = state;
        entered = false;
        for (uint64_t n = 0; n < kFrameLimit && !app->finished() && !entered; ++n) {
            frame();
        }
        return entered;
    }

    EGameState awaited = EGameState::PreGame;
    bool entered = false;
    bool botDriving = false;
};

void Allocations(benchmark::State& state) {
    Log::setMinimumLevel(LogLevel::Warning);
    countBulletAllocations();
    for (auto _ : state) {
        Run run(static_cast<int>(state.range(0)) * 5, true);
        if (!run.start() || !run.runUntilEntered(EGameState::InGame)) {
            state.SkipWithError("the race did not start");
            return;
        }
        uint64_t frames = 0;
        uint64_t allocating = 0;
        uint64_t total = 0;
        uint64_t worst = 0;
        recordAllocationStacks(gStacksToPrint > 0);
        for (uint64_t n = 0; n < kFrameLimit && !run.app->finished(); ++n) {
            const uint64_t before = allocationCount();
            run.frame();
            const uint64_t made = allocationCount() - before;
            if (n < 60 || !run.inState(EGameState::InGame)) {
                dropRecordedStacks();
                continue; // settling in, or the race is decided and the results come in
            }
            keepRecordedStacks();
            ++frames;
            total += made;
            worst = std::max(worst, made);
            allocating += made > 0 ? 1 : 0;
        }
        recordAllocationStacks(false);
        dropRecordedStacks();
        state.counters["racing_frames"] = static_cast<double>(frames);
        state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(total) / frames : 0.0;
        state.counters["worst_frame_allocs"] = static_cast<double>(worst);
        state.counters["frames_allocating"] = static_cast<double>(allocating);
    }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void StartUp(benchmark::State& state) {
    Log::setMinimumLevel(LogLevel::Warning);
    for (auto _ : state) {
        Run run(0, false);
        const auto begin = std::chrono::steady_clock::now();
        if (!run.start() || !run.runUntilEntered(EGameState::PreGame)) {
            state.SkipWithError("no PreGame");
            return;
        }
        state.SetIterationTime(secondsSince(begin));
    }
}

void Continue(benchmark::State& state) {
    Log::setMinimumLevel(LogLevel::Warning);
    for (auto _ : state) {
        Run run(0, false);
        if (!run.start() || !run.runUntilEntered(EGameState::EndGame)) {
            state.SkipWithError("the race did not end");
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        GameState::Instance()->LoadLevel();
        if (!run.runUntilEntered(EGameState::PreGame)) {
            state.SkipWithError("no PreGame after Continue");
            return;
        }
        state.SetIterationTime(secondsSince(begin));
    }
}

BENCHMARK(Allocations)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StartUp)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Continue)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kr

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--alloc-stacks") {
            kr::gStacksToPrint = 40;
        } else if (arg.starts_with("--alloc-stacks=")) {
            kr::gStacksToPrint = std::max(1, std::atoi(argv[i] + std::strlen("--alloc-stacks=")));
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (kr::gStacksToPrint > 0) {
        printAllocationStacks(stdout, kr::gStacksToPrint, 24);
    }
    return 0;
}
