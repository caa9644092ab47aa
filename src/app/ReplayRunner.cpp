#include "app/ReplayRunner.h"

#include "app/GameApp.h"
#include "app/ReplayFile.h"
#include "app/ReplayRaceWatch.h"
#include "core/ABSwitchNames.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiCanvas.h"

#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace kr {
namespace {

// A data folder of its own: the playback's saves must not land in the player's folder.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kartrace-replay-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) {
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// The options the recording ran with, for a run without a window.
std::variant<AppOptions, std::string> optionsOf(const ReplayFile& replay, const AppOptions& command) {
    AppOptions options;
    options.headless = true;
    // A recording without a seed ran on the generator's fixed first seed.
    options.seed = replay.seed.value_or(Random::kDefaultSeed);
    options.autostart = replay.autostart;
    options.safeArea = replay.safeArea;
    options.report = command.report;
    if (!replay.switchesOn.empty()) {
        ABSwitchValues values;
        for (const std::string& name : replay.switchesOn) {
            if (!ABSwitchNames::set(values, name, true)) {
                return "the replay turns on the switch \"" + name + "\", which this version does not have";
            }
        }
        options.switches = values;
    }
    return options;
}

} // namespace

int ReplayRunner::run(const AppOptions& command) {
    const std::filesystem::path& file = *command.replay;
    auto loaded = ReplayFile::load(file);
    if (const std::string* why = std::get_if<std::string>(&loaded)) {
        std::cerr << "kartrace: " << *why << '\n';
        return 1;
    }
    const ReplayFile replay = std::get<ReplayFile>(std::move(loaded));
    if (replay.gameVersion != ReplayFile::currentVersion()) {
        std::cerr << "kartrace: the replay " << file.string() << " was recorded by version "
                  << replay.gameVersion << " of the game; this is version " << ReplayFile::currentVersion()
                  << ", which plays only its own replays\n";
        return 1;
    }
    auto made = optionsOf(replay, command);
    if (const std::string* why = std::get_if<std::string>(&made)) {
        std::cerr << "kartrace: the replay " << file.string() << " cannot be played: " << *why << '\n';
        return 1;
    }
    AppOptions options = std::get<AppOptions>(std::move(made));
    const ScratchFolder scratch;
    if (scratch.path.empty() ||
        !writeFileAtomically(scratch.path / "prefs.json", KeyValueStore::serialize(replay.store))) {
        std::cerr << "kartrace: cannot make a data folder for the replay\n";
        return 1;
    }
    options.dataDir = scratch.path;
    Log::setMinimumLevel(LogLevel::Warning);

    int code = 0;
    {
        GameApp app(options);
        std::string error;
        if (!app.start(error)) {
            std::cerr << "kartrace: " << error << '\n';
            return 1;
        }
        Engine& engine = app.engine();
        Renderer& renderer = engine.ensureService<Renderer>();
        if (options.safeArea) {
            // Recorded in window units; the playback's pixels are the window's.
            const auto& insets = *options.safeArea;
            UiCanvas::setSafeArea({static_cast<float>(insets[0]), static_cast<float>(insets[2]),
                                   static_cast<float>(insets[1]), static_cast<float>(insets[3])});
        }
        ReplayRaceWatch watch(engine);
        size_t nextRace = 0;
        uint64_t frame = 0;
        auto differs = [&](const ReplayFile::Race& expected, const std::string& hash) {
            std::cerr << "kartrace: the replay went another way: race " << nextRace + 1 << " stands at "
                      << hash << " after frame " << frame << ", the recording has " << expected.stateHash
                      << " after frame " << expected.frame << '\n';
            code = 1;
        };
        for (const ReplayFile::Frame& recorded : replay.frames) {
            if (app.finished()) {
                break;
            }
            if (renderer.outputWidth() != recorded.outputWidth ||
                renderer.outputHeight() != recorded.outputHeight) {
                renderer.setOutputSize(recorded.outputWidth, recorded.outputHeight);
            }
            Input::of(engine).setState(recorded.input);
            app.runFrame(recorded.seconds);
            ++frame;
            const bool ended = watch.afterFrame();
            if (nextRace >= replay.races.size()) {
                continue;
            }
            const ReplayFile::Race& expected = replay.races[nextRace];
            if (ended || frame == expected.frame) {
                const std::string hash = watch.hash();
                if (ended != expected.finished || frame != expected.frame || hash != expected.stateHash) {
                    differs(expected, hash);
                    break;
                }
                std::cout << "replay: race " << nextRace + 1 << (ended ? " ended" : " stopped")
                          << " at frame " << frame << " with stateHash " << hash << ", as recorded\n";
                ++nextRace;
            }
        }
        if (code == 0 && nextRace < replay.races.size()) {
            differs(replay.races[nextRace], watch.hash());
        }
        if (options.report) {
            if (std::optional<RaceReport> report = watch.report()) {
                report->seed = *options.seed;
                if (!writeFileAtomically(*options.report, report->toJson())) {
                    std::cerr << "kartrace: cannot write the report to " << options.report->string() << '\n';
                    code = 1;
                }
            }
        }
        app.shutdown();
    }
    return code;
}

} // namespace kr
