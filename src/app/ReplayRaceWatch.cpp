/*
 * Swaps in a fresh race monitor whenever the current game state is a different object, runs it
 * once a frame, and freezes its report on the frame the race finishes.
 */
#include "app/ReplayRaceWatch.h"

#include "race/CartManager.h"

namespace kr {

bool ReplayRaceWatch::afterFrame() {
    // The race scene is the one with a roster; the entry scene before it has none.
    GameState* game = GameState::Instance();
    if (CartManager::Instance() == nullptr || game == nullptr) {
        return false;
    }
    if (game_.get() != game) {
        game_ = Ref<GameState>(game);
        monitor_ = std::make_unique<RaceMonitor>(*engine_);
        ended_ = false;
        endReport_.reset();
    }
    monitor_->afterFrame();
    if (ended_ || !monitor_->finished()) {
        return false;
    }
    ended_ = true;
    // Copied at this frame because the monitor keeps being fed afterwards; hash() and report()
    // prefer this copy to the live one.
    endReport_ = monitor_->report();
    return true;
}

std::string ReplayRaceWatch::hash() const {
    const std::optional<RaceReport> now = report();
    return now ? now->stateHashHex() : std::string();
}

std::optional<RaceReport> ReplayRaceWatch::report() const {
    if (endReport_) {
        return endReport_;
    }
    if (monitor_ == nullptr) {
        return std::nullopt;
    }
    return monitor_->report();
}

} // namespace kr
