#include "content/RaceScene.h"

#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "content/GameContent.h"
#include "content/audio/SoundTable.h"
#include "content/karts/RaceManagers.h"
#include "content/models/PresentationManagers.h"
#include "content/track/TrackManagers.h"
#include "content/ui/RaceHud.h"
#include "core/GameState.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "presentation/HapticFeedback.h"
#include "progression/MissionManager.h"
#include "progression/UserProgression.h"
#include "race/CartManager.h"
#include "track/UnlockObjectPopup.h"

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

// The canvas, the HUD and the screens; after the presentation, whose camera and the roster's karts
// the HUD's start looks for.
void buildHud(Scene& scene, const GameContent& /*content*/) {
    RaceHud::build(scene);
}

// The popup that announces an unlocked utility kind. Its logic runs here; the UI draws it from its
// fields once it exists. Until then it waits out of the world's sight, so the preview model it
// spins never shows up among the scenery.
void buildPopups(Scene& scene, const GameContent& /*content*/) {
    SceneObject& popupObject = scene.createObject("UnlockObjectPopup");
    popupObject.node().setPosition(Vec3(0.0f, -500.0f, 0.0f));
    SceneObject& preview = scene.createObject("PreviewContent", &popupObject.node());
    UnlockObjectPopup& popup = popupObject.addComponent<UnlockObjectPopup>();
    popup.content = Ref<SceneObject>(&preview);
}

// The sound table and the haptics; first of the presentation, so that its sources exist before anything
// plays.
void buildAudio(Scene& scene, const GameContent& /*content*/) {
    SoundTable::buildAudioManager(scene);
    scene.createObject("HapticFeedback").addComponent<HapticFeedback>();
}

// The missions; the claim's coin burst starts at the player's kart, which the roster holds.
void buildMissions(Scene& scene, const GameContent& content) {
    MissionManager& missions = scene.createObject("MissionManager").addComponent<MissionManager>();
    missions.m_MissionPool = content.missionPool;
    missions.playerBodyPosition = []() -> std::optional<Vec3> {
        const CartManager* roster = CartManager::Instance();
        const PlayerCartController* player = roster != nullptr ? roster->playerCart.get() : nullptr;
        const Cart* kart = player != nullptr ? player->cart.get() : nullptr;
        if (kart == nullptr || !kart->body) {
            return std::nullopt;
        }
        return kart->body->position();
    };
}

// Level, track population, roster, camera, HUD, audio and missions join here, each with its own
// builder, in the order they must be created.
constexpr RaceScene::ManagerBuilder kManagers[] = {
    // clang-format off
    &buildGameState,
    &buildTrack,
    &buildRoster,
    &buildAudio,
    &buildPresentation,
    &buildHud,
    &buildPopups,
    &buildMissions,
    // clang-format on
};

} // namespace

void RaceScene::build(Scene& scene, const GameContent& content) {
    for (RaceScene::ManagerBuilder buildManager : kManagers) {
        buildManager(scene, content);
    }
}

} // namespace kr
