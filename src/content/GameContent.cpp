#include "content/GameContent.h"

#include "content/UpgradeTableLoader.h"
#include "progression/UserProgression.h"

namespace kr {

ContentResult<GameContent> GameContent::load(const std::filesystem::path& assetsFolder) {
    ContentResult<GameSettings> settings = GameSettings::load(assetsFolder / "game.json");
    if (!settings) {
        return settings.error();
    }
    ContentResult<UserProgression> progression = UpgradeTableLoader::load(assetsFolder / "upgrades.json");
    if (!progression) {
        return progression.error();
    }
    GameContent content;
    content.settings = std::move(settings).value();
    content.userProgression = std::make_shared<UserProgression>(std::move(progression).value());
    return content;
}

} // namespace kr
