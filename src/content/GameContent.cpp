/*
 * Bundles the three data files into one object, all or nothing: each result is checked before the
 * next file is loaded, so an error in game.json hides those in the other two.
 */
#include "content/GameContent.h"

#include "content/MissionPoolLoader.h"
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
    ContentResult<std::shared_ptr<MissionPoolData>> missions =
        MissionPoolLoader::load(assetsFolder / "missions.json");
    if (!missions) {
        return missions.error();
    }
    GameContent content;
    content.missionPool = std::move(missions).value();
    content.settings = std::move(settings).value();
    // The progression arrives by value and enters shared ownership here, while the missions
    // already come as a shared pointer.
    content.userProgression = std::make_shared<UserProgression>(std::move(progression).value());
    return content;
}

} // namespace kr
