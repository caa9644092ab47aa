/*
 * Puts a CartManager into a race scene and fills it from the kart content: the roster numbers, the
 * difficulties and three templates. The one-argument form finds the content, already installed or
 * freshly loaded, and passes it to the other form, which does the building. A failed load returns
 * before anything is added to the scene.
 */
#include "content/karts/RaceManagers.h"

#include "content/karts/KartContent.h"
#include "content/karts/KartTemplates.h"
#include "core/GameState.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "race/CartManager.h"

#include <cstdlib>
#include <filesystem>

namespace kr {
namespace {

std::filesystem::path assetsDir() {
    // Only a null result falls through to the built-in path, so a variable that is present but
    // empty still wins.
    if (const char* fromEnvironment = std::getenv("KARTRACE_ASSETS_DIR")) {
        return fromEnvironment;
    }
    return KARTRACE_DEFAULT_ASSETS_DIR;
}

} // namespace

void buildRaceManagers(Scene& scene) {
    std::shared_ptr<const KartContent> content = KartContent::installed();
    if (!content) {
        ContentResult<KartContent> loaded = KartContent::load(assetsDir());
        if (!loaded) {
            Log::error(loaded.error().text());
            return;
        }
        content = std::make_shared<const KartContent>(std::move(loaded).value());
        KartContent::install(content);
    }
    buildRaceManagers(scene, *content);
}

void buildRaceManagers(Scene& scene, const KartContent& content) {
    CartManager& roster = scene.createObject("CartManager").addComponent<CartManager>();
    // Read once, here: a GameState added later is not picked up.
    if (const GameState* game = scene.findObjectOfType<GameState>()) {
        roster.userProgression = game->userProgression;
    }
    roster.defaultGravity = content.roster.defaultGravity;
    roster.opponentCount = content.roster.opponentCount;
    roster.gridSize = content.roster.gridSize;
    roster.AIDifficulties = content.difficulties;
    roster.playerTemplate = makePlayerKartTemplate(content);
    roster.opponentTemplate = makeOpponentKartTemplate(content);
    roster.crownTemplate = makeCrownTemplate(content);
}

} // namespace kr
