#pragma once

#include "content/GameSettings.h"
#include "platform/core/ContentResult.h"

#include <filesystem>
#include <memory>

namespace kr {

class UserProgression;

// Everything authored that the scenes are built from, loaded once at start-up.
struct GameContent {
    GameSettings settings;
    // The one upgrades asset: GameState, the roster and the upgrade panels share it.
    std::shared_ptr<UserProgression> userProgression;

    // Reads game.json and upgrades.json in `assetsFolder`; the first error found wins.
    static ContentResult<GameContent> load(const std::filesystem::path& assetsFolder);
};

} // namespace kr
