// Many races in one process, as a player plays them: each race runs until every kart has reached the
// end of the track (or time is up), then the race scene is reloaded through GameState::LoadLevel, as
// the results screen's Continue does. The resident memory after each race shows what a long session
// keeps; run it from the asan build to have the sanitizers watch every reload.
//
//   race_soak [--races N] [--seed N] [--time-limit SECONDS]

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "core/GameState.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"
#include "race/BotDriver.h"
#include "race/CartManager.h"
#include "race/RaceMonitor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

struct SoakOptions {
    int races = 3;
    uint64_t seed = 1;
    double timeLimitSeconds = 180.0;
};

std::optional<SoakOptions> parseOptions(int argc, char** argv) {
    SoakOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string value = argv[++i];
        try {
            if (flag == "--races") {
                options.races = std::stoi(value);
            } else if (flag == "--seed") {
                options.seed = std::stoull(value);
            } else if (flag == "--time-limit") {
                options.timeLimitSeconds = std::stod(value);
            } else {
                return std::nullopt;
            }
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (options.races < 1 || !(options.timeLimitSeconds > 0.0)) {
        return std::nullopt;
    }
    return options;
}

// VmRSS of this process in kB, or -1 where /proc does not say.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// The player's progress goes to a folder of its own, never to the real one.
class ScratchDataFolder {
public:
    ScratchDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kartrace-soak-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
    ~ScratchDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

int soak(const SoakOptions& soakOptions) {
    ScratchDataFolder data;
    if (data.path().empty()) {
        std::cerr << "race_soak: cannot make a temporary data folder\n";
        return 1;
    }
    kr::AppOptions options;
    options.headless = true;
    options.autostart = true;
    options.seed = soakOptions.seed;
    options.dataDir = data.path();
    options.timeLimitSeconds = soakOptions.timeLimitSeconds;
    kr::GameApp app(options);
    kr::GameState::SetStateObserver({}); // a line per transition would bury the figures
    std::string error;
    if (!app.start(error)) {
        std::cerr << "race_soak: " << error << '\n';
        return 1;
    }
    kr::Engine& engine = app.engine();
    engine.ensureService<kr::Renderer>();

    kr::RaceMonitor::Settings settings;
    settings.timeLimitSeconds = soakOptions.timeLimitSeconds;
    // The start screen and the count-down come before the time limit starts.
    const uint64_t framesPerRaceAtMost = static_cast<uint64_t>((soakOptions.timeLimitSeconds + 60.0) * 60.0);

    std::unique_ptr<kr::RaceMonitor> monitor;
    kr::Ref<kr::GameState> race;
    uint64_t raceFrames = 0;
    int finished = 0;
    std::cout << "before race 1: rss " << residentKilobytes() << " kB" << std::endl;
    while (finished < soakOptions.races) {
        app.runFrame(kFrameSeconds);
        ++raceFrames;
        if (app.finished()) {
            std::cerr << "race_soak: the game quit during race " << finished + 1 << '\n';
            return 1;
        }
        if (raceFrames > framesPerRaceAtMost) {
            std::cerr << "race_soak: race " << finished + 1 << " did not end in " << framesPerRaceAtMost
                      << " frames\n";
            return 1;
        }
        kr::GameState* game = kr::GameState::Instance();
        if (kr::CartManager::Instance() == nullptr || game == nullptr) {
            continue;
        }
        if (!monitor) {
            if (race == game) {
                continue; // the reload asked for has not happened yet
            }
            race = kr::Ref<kr::GameState>(game);
            monitor = std::make_unique<kr::RaceMonitor>(engine, settings);
            kr::Input::of(engine).setSource(std::make_shared<kr::BotDriver>());
        }
        monitor->afterFrame();
        if (!monitor->finished()) {
            continue;
        }
        ++finished;
        const kr::RaceReport report = monitor->report();
        std::cout << "race " << finished << ": " << raceFrames << " frames, "
                  << (report.timedOut ? "timed out" : "finished") << ", rss " << residentKilobytes() << " kB"
                  << std::endl;
        monitor.reset();
        raceFrames = 0;
        game->LoadLevel();
    }
    app.shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<SoakOptions> options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: race_soak [--races N] [--seed N] [--time-limit SECONDS]\n";
        return 2;
    }
    return soak(*options);
}
