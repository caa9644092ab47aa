/*
 * Takes an unattended race to its end, frame by frame. afterFrame() feeds the monitor, notes when
 * the karts were released and when one last advanced, and calls end() on the first of three
 * outcomes, which asks the engine to quit. Times are the engine's real seconds, and a negative one
 * means the event has not happened yet. writeReport() joins the monitor's report with the outcome,
 * the seed and the sound counts gathered here.
 */
#include "app/HeadlessRaceSession.h"

#include "platform/core/AtomicFile.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiRect.h"
#include "presentation/AudioManager.h"
#include "presentation/UserInterfaceController.h"
#include "race/BotDriver.h"
#include "race/CartManager.h"

#include <algorithm>

namespace kr {

HeadlessRaceSession::HeadlessRaceSession(Engine& engine, Options options)
    : engine_(&engine), options_(std::move(options)) {
    RaceMonitor::Settings settings;
    settings.timeLimitSeconds = options_.timeLimitSeconds;
    monitor_ = std::make_unique<RaceMonitor>(engine, settings);
}

void HeadlessRaceSession::afterFrame() {
    // Later frames change nothing, so the outcome and the sound counts stay as they were when the
    // race ended.
    if (raceOver_) {
        return;
    }
    const double now = engine_->time().realSeconds();
    if (lastAdvanceSeconds_ < 0.0) {
        lastAdvanceSeconds_ = now;
    }
    // The race scene is the one with a roster; the entry scene before it has none.
    if (CartManager::Instance() != nullptr) {
        // Done once, for the first scene with a roster: a later scene neither restarts the time
        // limit nor replaces the input source.
        if (raceScene_ == nullptr) {
            raceScene_ = &engine_->scene();
            raceStartSeconds_ = now;
            Input::of(*engine_).setSource(options_.input != nullptr ? options_.input
                                                                    : std::make_shared<BotDriver>());
        }
        monitor_->afterFrame();
        // Compared first: copying the tally's strings every frame would allocate in every frame.
        const AudioManager* sounds = AudioManager::Instance();
        if (sounds != nullptr && !std::equal(soundsPlayed_.begin(), soundsPlayed_.end(),
                                             sounds->playCounts().begin(), sounds->playCounts().end())) {
            // Updated in place: while a scene lasts its counts only grow and names only join, so a
            // sound heard before costs no copy of its name.
            for (const auto& [name, count] : sounds->playCounts()) {
                // try_emplace leaves an entry that exists as it is and returns its position, so
                // the assignment after it is what updates an old count.
                soundsPlayed_.try_emplace(name, count).first->second = count;
            }
            // After the loop the copy holds every current name, so a different size means it also
            // holds names from an earlier scene. With 5 names kept and 3 current ones, it is
            // rebuilt from the 3.
            if (soundsPlayed_.size() != sounds->playCounts().size()) {
                soundsPlayed_.clear();
                soundsPlayed_.insert(sounds->playCounts().begin(), sounds->playCounts().end());
            }
        }
        dismissRammingHint();
        if (monitor_->advanced()) {
            lastAdvanceSeconds_ = now;
        }
        if (monitor_->released() && releaseSeconds_ < 0.0) {
            releaseSeconds_ = now;
        }
    }
    // With a limit of 180 s, a race scene first seen at 2 s and a release at 6 s, the race may
    // last until 186 s; without a release it ends at 182 s. Before any race scene both times are
    // negative and only the stall limit can end the run.
    const double limitFrom = releaseSeconds_ >= 0.0 ? releaseSeconds_ : raceStartSeconds_;
    // The order decides a tie: a race that finishes in the very frame its time runs out counts as
    // finished.
    if (monitor_->finished()) {
        end(Ending::Finished);
    } else if (limitFrom >= 0.0 && now - limitFrom >= options_.timeLimitSeconds) {
        end(Ending::TimeLimit);
    } else if (now - lastAdvanceSeconds_ >= options_.stallSeconds) {
        end(Ending::Stalled);
    }
}

void HeadlessRaceSession::dismissRammingHint() {
    constexpr int kReadingFrames = 60;
    UserInterfaceController* ui = UserInterfaceController::Instance();
    if (ui == nullptr || ui->tutorialKillPanel == nullptr || !ui->tutorialKillPanel->active) {
        rammingHintFrames_ = 0;
        return;
    }
    // The count is of frames in a row, since a closed panel sets it back to 0; at 60 frames a
    // second it comes to one second.
    if (++rammingHintFrames_ >= kReadingFrames) {
        ui->ToggleKillTutorial(false); // what its "Got it!" does
        rammingHintFrames_ = 0;
    }
}

void HeadlessRaceSession::end(Ending ending) {
    ending_ = ending;
    raceOver_ = true;
    engine_->quit();
}

bool HeadlessRaceSession::writeReport(std::string& error) const {
    if (!options_.reportFile) {
        return true;
    }
    RaceReport report = monitor_->report();
    report.seed = options_.seed;
    // Either the monitor or this session may have found the time used up, while a stall is known
    // only from the ending here.
    report.timedOut = report.timedOut || ending_ == Ending::TimeLimit;
    report.stalled = ending_ == Ending::Stalled;
    report.soundsPlayed = soundsPlayed_;
    if (!writeFileAtomically(*options_.reportFile, report.toJson())) {
        error = "cannot write the report to " + options_.reportFile->string();
        return false;
    }
    return true;
}

} // namespace kr
