#include "content/GameSettings.h"

#include "platform/core/ContentReader.h"

namespace kr {

ContentResult<GameSettings> GameSettings::load(const std::filesystem::path& file) {
    const ContentReader root = ContentReader::openFile(file, ContentReader::assetName(file.filename()));
    GameSettings settings;
    settings.mainSceneName = root.get<std::string>("mainSceneName");
    settings.noStartScreenSceneName = root.get<std::string>("noStartScreenSceneName");
    settings.preGameDelaySeconds = root.get<int>("preGameDelaySeconds", {0.0, 60.0});
    settings.opponentKillCoinAmount = root.get<int>("opponentKillCoinAmount", {0.0, 100000.0});
    if (settings.mainSceneName.empty()) {
        root.fail("mainSceneName", "must name a scene");
    }
    if (settings.noStartScreenSceneName.empty()) {
        root.fail("noStartScreenSceneName", "must name a scene");
    }
    if (auto error = root.finish()) {
        return *error;
    }
    return settings;
}

} // namespace kr
