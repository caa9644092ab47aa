#include "content/GameSettings.h"

#include "platform/core/ContentReader.h"

namespace kr {

ContentResult<GameSettings> GameSettings::load(const std::filesystem::path& file) {
    const ContentReader root = ContentReader::openFile(file);
    GameSettings settings;
    settings.mainSceneName = root.get<std::string>("mainSceneName");
    settings.noStartScreenSceneName = root.get<std::string>("noStartScreenSceneName");
    settings.preGameDelaySeconds = root.get<int>("preGameDelaySeconds");
    settings.opponentKillCoinAmount = root.get<int>("opponentKillCoinAmount");
    if (settings.mainSceneName.empty()) {
        root.fail("mainSceneName", "must name a scene");
    }
    if (settings.noStartScreenSceneName.empty()) {
        root.fail("noStartScreenSceneName", "must name a scene");
    }
    if (settings.preGameDelaySeconds < 0) {
        root.fail("preGameDelaySeconds", "must not be negative");
    }
    if (settings.opponentKillCoinAmount < 0) {
        root.fail("opponentKillCoinAmount", "must not be negative");
    }
    if (auto error = root.finish()) {
        return *error;
    }
    return settings;
}

} // namespace kr
