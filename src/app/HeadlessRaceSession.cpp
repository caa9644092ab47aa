#include "app/HeadlessRaceSession.h"

#include "platform/core/AtomicFile.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "race/BotDriver.h"
#include "race/CartManager.h"

namespace kr {

HeadlessRaceSession::HeadlessRaceSession(Engine& engine, Options options)
    : engine_(&engine), options_(std::move(options)) {
    RaceMonitor::Settings settings;
    settings.timeLimitSeconds = options_.timeLimitSeconds;
    monitor_ = std::make_unique<RaceMonitor>(engine, settings);
}

void HeadlessRaceSession::afterFrame() {
    if (raceOver_) {
        return;
    }
    // The race scene is the one with a roster; the entry scene before it has none.
    if (CartManager::Instance() == nullptr) {
        return;
    }
    if (raceScene_ == nullptr) {
        raceScene_ = &engine_->scene();
        Input::of(*engine_).setSource(options_.input != nullptr ? options_.input
                                                                : std::make_shared<BotDriver>());
    }
    monitor_->afterFrame();
    if (monitor_->finished()) {
        raceOver_ = true;
        engine_->quit();
    }
}

bool HeadlessRaceSession::writeReport(std::string& error) const {
    if (!options_.reportFile) {
        return true;
    }
    RaceReport report = monitor_->report();
    report.seed = options_.seed;
    if (!writeFileAtomically(*options_.reportFile, report.toJson())) {
        error = "cannot write the report to " + options_.reportFile->string();
        return false;
    }
    return true;
}

} // namespace kr
