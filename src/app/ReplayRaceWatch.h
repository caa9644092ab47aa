#pragma once

#include "core/GameState.h"
#include "platform/scene/Ref.h"
#include "race/RaceMonitor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kr {

class Engine;

// Follows every race of a run, one race monitor per race scene, the same way in the window that
// records and in the playback: the state hash of a race comes from identical monitors made at
// identical frames.
class ReplayRaceWatch {
public:
    explicit ReplayRaceWatch(Engine& engine) : engine_(&engine) {}

    // After every frame that ran. True when the race of this scene has just ended (its monitor says
    // finished for the first time); its hash is then lastHash().
    bool afterFrame();
    // A race scene is being watched and its race has not ended yet.
    bool racing() const { return monitor_ != nullptr && !ended_; }
    // The hash of the watched race as it stands (or as it ended), in the report's hex form.
    std::string hash() const;
    // The report of the watched race as it stands (or as it ended: the karts that go on moving behind
    // the results change it no more); none before the first race scene.
    std::optional<RaceReport> report() const;

private:
    Engine* engine_;
    Ref<GameState> game_; // the watched race scene's
    std::unique_ptr<RaceMonitor> monitor_;
    bool ended_ = false;
    std::optional<RaceReport> endReport_;
};

} // namespace kr
