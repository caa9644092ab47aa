#include "app/ReplayRecorder.h"

#include "app/GameApp.h"
#include "core/ABSwitchNames.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataFolder.h"

#include <algorithm>
#include <iostream>

namespace kr {

ReplayRecorder::ReplayRecorder(GameApp& app, std::optional<std::filesystem::path> recordFile)
    : watch_(app.engine()), recordFile_(std::move(recordFile)),
      lastRaceFile_(DataFolder::path() / kLastRaceFile) {
    const AppOptions& options = app.options();
    replay_.gameVersion = ReplayFile::currentVersion();
    replay_.seed = options.seed;
    replay_.store = KeyValueStore::instance().entries();
    if (options.switches) {
        for (const std::string_view name : ABSwitchNames::settable()) {
            if (ABSwitchNames::isOn(*options.switches, name)) {
                replay_.switchesOn.emplace_back(name);
            }
        }
    }
    replay_.autostart = options.autostart;
    replay_.safeArea = options.safeArea;
}

void ReplayRecorder::afterFrame(double seconds, const InputState& input, int outputWidth, int outputHeight) {
    ReplayFile::Frame frame;
    frame.seconds = seconds;
    frame.input = input;
    frame.input.pointer.consumedByUi = false; // the playback's UI decides that again
    // A window on its way to a minimised state can report no pixels for a frame; the replay keeps a
    // picture of at least one, which is all the frame can have looked like.
    frame.outputWidth = std::max(outputWidth, 1);
    frame.outputHeight = std::max(outputHeight, 1);
    frame.input.screenWidth = std::max(frame.input.screenWidth, 1);
    frame.input.screenHeight = std::max(frame.input.screenHeight, 1);
    replay_.frames.push_back(std::move(frame));
    if (watch_.afterFrame()) {
        replay_.races.push_back({replay_.frames.size(), watch_.hash(), true});
        write();
    }
}

void ReplayRecorder::finish() {
    if (watch_.racing() && !replay_.frames.empty()) {
        replay_.races.push_back({replay_.frames.size(), watch_.hash(), false});
    }
    write();
}

void ReplayRecorder::write() {
    const std::string bytes = replay_.serialize();
    if (recordFile_ && !writeFileAtomically(*recordFile_, bytes)) {
        std::cerr << "kartrace: cannot write the replay to " << recordFile_->string() << '\n';
    }
    // The data folder's copy is a courtesy: a folder that cannot take it must not stop the game.
    std::error_code ignored;
    std::filesystem::create_directories(lastRaceFile_.parent_path(), ignored);
    if (!writeFileAtomically(lastRaceFile_, bytes) && !reportedWriteFailure_) {
        std::cerr << "kartrace: cannot keep the last race's replay in " << lastRaceFile_.string() << '\n';
        reportedWriteFailure_ = true;
    }
}

} // namespace kr
