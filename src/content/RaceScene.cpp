#include "content/RaceScene.h"

#include "content/GameContent.h"
#include "content/karts/RaceManagers.h"
#include "content/models/PresentationManagers.h"
#include "content/track/TrackManagers.h"
#include "core/GameState.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "progression/UserProgression.h"

namespace kr {
namespace {

void buildGameState(Scene& scene, const GameContent& content) {
    GameState& game = scene.createObject("GameState").addComponent<GameState>();
    game.mainSceneName = content.settings.mainSceneName;
    game.preGameDelay = content.settings.preGameDelaySeconds;
    game.opponentKillCoinAmount = content.settings.opponentKillCoinAmount;
    game.userProgression = content.userProgression;
    // The asset comes with the scene: its stages are read from the store now.
    if (content.userProgression != nullptr) {
        content.userProgression->onEnabled();
    }
}

// The level and the track population, with the finish and landing-lane parents.
void buildTrack(Scene& scene, const GameContent& /*content*/) {
    buildTrackManagers(scene);
}

// The roster with the kart templates; it creates the karts on PreGame, before the camera looks for them.
void buildRoster(Scene& scene, const GameContent& /*content*/) {
    buildRaceManagers(scene);
}

// The race camera, the sun and the day or night lighting; after the roster, whose pre-game handler
// creates the karts the camera and the models look for.
void buildPresentation(Scene& scene, const GameContent& /*content*/) {
    buildPresentationManagers(scene);
}

// Level, track population, roster, camera, HUD, audio and missions join here, each with its own
// builder, in the order they must be created.
constexpr RaceScene::ManagerBuilder kManagers[] = {
    &buildGameState,
    &buildTrack,
    &buildRoster,
    &buildPresentation,
};

} // namespace

void RaceScene::build(Scene& scene, const GameContent& content) {
    for (RaceScene::ManagerBuilder buildManager : kManagers) {
        buildManager(scene, content);
    }
}

} // namespace kr
