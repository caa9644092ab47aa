#pragma once

#include "platform/core/ContentResult.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kr {

// Authored values of the flow managers, from assets/game.json.
struct GameSettings {
    std::string mainSceneName = "Main_Small";                   // the ordinary race scene
    std::string noStartScreenSceneName = "ABNoStartScreenMain"; // race scene of the no-start-screen variant
    int preGameDelaySeconds = 0;    // [0, 60]: start button to the release of the karts
    int opponentKillCoinAmount = 0; // [0, 100000]: coins per knock-out, before the multiplier

    // Messages name the file as assets/<its name>.
    static ContentResult<GameSettings> load(const std::filesystem::path& file);
    static ContentResult<GameSettings> fromText(std::string_view text, std::string fileName);
};

} // namespace kr
