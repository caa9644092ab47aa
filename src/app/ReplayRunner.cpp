/*
 * Plays a loaded replay through a new GameApp and turns the outcome into an exit code. run()
 * refuses another game version, rebuilds the options, writes the recorded store into a temporary
 * data folder and then feeds the frames, either in its own loop (headless) or through the window
 * runner's nextFrame hook. After each played frame ReplayCheck compares the race with the
 * recording's next entry, and the first difference stops the playback.
 */
#include "app/ReplayRunner.h"

#include "app/GameApp.h"
#include "app/ReplayFile.h"
#include "app/ReplayRaceWatch.h"
#include "app/WindowedRunner.h"
#include "core/ABSwitchNames.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace kr {
namespace {

// A data folder of its own: the playback's saves must not land in the player's folder.
struct ScratchFolder {
    // Stays empty when mkdtemp() fails; run() takes that as the failure, and the destructor then
    // removes nothing.
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kartrace-replay-XXXXXX").string();
        // mkdtemp() replaces the six X's in place, so it needs a writable string that ends in
        // them.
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
    options.headless = command.headless;
    if (!replay.frames.empty()) {
        // At least 64 pixels a side: a first frame recorded as 1x1 starts with a 64x64 picture,
        // and the headless loop sets the recorded size before that frame runs.
        options.windowWidth = std::max(replay.frames.front().outputWidth, 64);
        options.windowHeight = std::max(replay.frames.front().outputHeight, 64);
    }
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

// Follows the playback's races and compares each with the recording's.
class ReplayCheck {
public:
    ReplayCheck(const ReplayFile& replay, Engine& engine) : replay_(&replay), watch_(engine) {}

    // After each frame played; false once the playback has gone another way.
    bool afterFrame() {
        ++frame_;
        const bool ended = watch_.afterFrame();
        // The watch has already seen this frame, so races beyond the recorded ones are still
        // followed for the report but no longer compared.
        if (differs_ || nextRace_ >= replay_->races.size()) {
            return !differs_;
        }
        const ReplayFile::Race& expected = replay_->races[nextRace_];
        // A comparison is due when a race ends or when the recorded frame is reached, and both
        // must coincide. For a race recorded as finished at frame 900, an end at 880 differs at
        // once, and no end by 900 differs at 900.
        if (!ended && frame_ != expected.frame) {
            return true;
        }
        const std::string hash = watch_.hash();
        if (ended != expected.finished || frame_ != expected.frame || hash != expected.stateHash) {
            differ(expected, hash);
            return false;
        }
        std::cout << "replay: race " << nextRace_ + 1 << (ended ? " ended" : " stopped") << " at frame "
                  << frame_ << " with stateHash " << hash << ", as recorded\n";
        ++nextRace_;
        return true;
    }

    // The exit code: 0 when every recorded race came out as recorded.
    int finish() {
        // The frames can run out, or the app can finish, before the next recorded race is reached;
        // that counts as a difference too.
        if (!differs_ && nextRace_ < replay_->races.size()) {
            differ(replay_->races[nextRace_], watch_.hash());
        }
        return differs_ ? 1 : 0;
    }

    bool writeReport(const std::filesystem::path& file, uint64_t seed) const {
        // Without a race scene there is nothing to write, and that is no failure.
        std::optional<RaceReport> report = watch_.report();
        if (!report) {
            return true;
        }
        report->seed = seed;
        if (!writeFileAtomically(file, report->toJson())) {
            std::cerr << "kartrace: cannot write the report to " << file.string() << '\n';
            return false;
        }
        return true;
    }

private:
    // Prints the mismatch and sets differs_, after which afterFrame() returns false and finish()
    // returns 1.
    void differ(const ReplayFile::Race& expected, const std::string& hash) {
        std::cerr << "kartrace: the replay went another way: race " << nextRace_ + 1 << " stands at " << hash
                  << " after frame " << frame_ << ", the recording has " << expected.stateHash
                  << " after frame " << expected.frame << '\n';
        differs_ = true;
    }

    const ReplayFile* replay_;
    ReplayRaceWatch watch_;
    size_t nextRace_ = 0;
    // Is 1 during the first check, in step with Race::frame, which the recorder takes from the
    // number of frames stored so far.
    uint64_t frame_ = 0;
    bool differs_ = false;
};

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
    // Declared before the app, so it is destroyed after it and the folder exists for as long as
    // the app does.
    const ScratchFolder scratch;
    if (scratch.path.empty() ||
        !writeFileAtomically(scratch.path / "prefs.json", KeyValueStore::serialize(replay.store))) {
        std::cerr << "kartrace: cannot make a data folder for the replay\n";
        return 1;
    }
    options.dataDir = scratch.path;
    if (options.headless) {
        Log::setMinimumLevel(LogLevel::Warning);
    }

    GameApp app(options);
    std::string error;
    if (!app.start(error)) {
        std::cerr << "kartrace: " << error << '\n';
        return 1;
    }
    Engine& engine = app.engine();
    ReplayCheck check(replay, engine);
    if (options.headless) {
        Renderer& renderer = engine.ensureService<Renderer>();
        if (options.safeArea) {
            // Recorded in window units; the playback's pixels are the window's.
            const auto& insets = *options.safeArea;
            // The two middle values change places: recorded insets 1, 2, 3, 4 are passed as 1, 3,
            // 2, 4.
            UiCanvas::setSafeArea({static_cast<float>(insets[0]), static_cast<float>(insets[2]),
                                   static_cast<float>(insets[1]), static_cast<float>(insets[3])});
        }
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
            if (!check.afterFrame()) {
                break;
            }
        }
    } else {
        // The window is the recording's size, so the pointer lands where it did.
        size_t next = 0;
        WindowedRunner::Hooks hooks;
        hooks.nextFrame = [&](double& seconds, InputState& input) {
            // Each call checks the frame handed out by the call before it, so the first call has
            // nothing to check. This comes before the end test below so that the last frame is
            // checked as well.
            if (next > 0 && !check.afterFrame()) {
                return false;
            }
            if (next >= replay.frames.size()) {
                return false;
            }
            seconds = replay.frames[next].seconds;
            input = replay.frames[next].input;
            ++next;
            return true;
        };
        if (WindowedRunner::run(app, hooks) != 0) {
            app.shutdown();
            return 1;
        }
    }
    // A report that cannot be written can only turn 0 into 1, never hide a difference. The seed is
    // set in any case, as optionsOf() falls back to the default one.
    int code = check.finish();
    if (options.report && !check.writeReport(*options.report, *options.seed)) {
        code = 1;
    }
    app.shutdown();
    return code;
}

} // namespace kr
