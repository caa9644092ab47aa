#pragma once

#include "content/GameSettings.h"
#include "platform/core/ContentResult.h"

#include <filesystem>
#include <memory>

namespace kr {

class MissionPoolData;
class UserProgression;

// Everything authored that the scenes are built from, loaded once at start-up.
struct GameContent {
    GameSettings settings;
    // The one upgrades asset: GameState, the roster and the upgrade panels share it.
    std::shared_ptr<UserProgression> userProgression;
    // The missions and their run-time state, kept across races like the upgrades asset.
    std::shared_ptr<MissionPoolData> missionPool;

    // Reads game.json, upgrades.json and missions.json in `assetsFolder`; the first error found wins.
    static ContentResult<GameContent> load(const std::filesystem::path& assetsFolder);
};

} // namespace kr
