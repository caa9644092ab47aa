#include "app/GameApp.h"

#include "content/AssetFolder.h"
#include "content/GameContent.h"
#include "content/GameScenes.h"
#include "content/karts/KartContent.h"
#include "content/track/TrackContent.h"
#include "core/GameState.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "progression/BinaryPrefs.h"
#include "progression/MissionManager.h"

#include <iostream>
#include <memory>

namespace kr {

GameApp::GameApp(const AppOptions& options) : options_(options) {
    // A screenshot is of a race, and nobody is there to press Start.
    options_.autostart = options_.autostart || options_.screenshot.has_value();
    if (options_.switches) {
        switches_.emplace(*options_.switches);
    }
    if (options_.dataDir) {
        DataFolder::set(*options_.dataDir);
    }
    if (options_.seed) {
        Random::global().seed(*options_.seed);
    }
    // One line per transition on standard output: scripts and tests follow the race through it.
    GameState::SetStateObserver(
        [](EGameState state) { std::cout << "state: " << ToString(state) << std::endl; });
}

GameApp::~GameApp() {
    GameState::SetStateObserver({});
}

bool GameApp::start(std::string& error) {
    // Every content file, each level included, is read and checked here, before the first frame: a
    // broken file stops the game at once, not when a race reaches for it.
    ContentResult<GameContent> content = GameContent::load(AssetFolder::path());
    if (!content) {
        error = content.error().text();
        return false;
    }
    ContentResult<std::shared_ptr<const TrackContent>> track = TrackContent::load(AssetFolder::path());
    if (!track) {
        error = track.error().text();
        return false;
    }
    ContentResult<KartContent> karts = KartContent::load(AssetFolder::path());
    if (!karts) {
        error = karts.error().text();
        return false;
    }
    TrackContent::install(track.value());
    KartContent::install(std::make_shared<const KartContent>(std::move(karts).value()));
    GameScenes::registerAll(engine_.scenes(),
                            std::make_shared<const GameContent>(std::move(content).value()));
    // A canvas attaches to the services that exist when it is created: they must be there before
    // the first scene. The windowed runner gives the renderer its backend later.
    Input::of(engine_);
    engine_.ensureService<Renderer>();
    pause_ = std::make_unique<PauseOverlay>(engine_);
    // The saved-object store writes itself out when the player leaves the window.
    BinaryPrefs::Start();
    engine_.loadSceneNow("Preload");
    return true;
}

void GameApp::runFrame(double realSeconds) {
    if (holdsFrames()) {
        engine_.ensureService<Renderer>().render(engine_.scene());
        return;
    }
    if (options_.frames && framesRun_ + 1 >= *options_.frames) {
        engine_.quit();
    }
    // The developer key B forgets all progress and settings, in every state of the game.
    if (Input::of(engine_).state().keyBPressed) {
        KeyValueStore::instance().deleteAll();
    }
    engine_.runFrame(realSeconds);
    ++framesRun_;
    if (options_.autostart) {
        autostartIfReady();
    }
}

bool GameApp::finished() const {
    return engine_.hasQuit() || (options_.frames && framesRun_ >= *options_.frames);
}

bool GameApp::saveProgress() {
    // The mission's progress lives on the mission until it is saved: in the background the system
    // may end the game before Continue or a quit would have written it.
    if (MissionManager* missions = MissionManager::Instance()) {
        missions->SaveMissionData();
    }
    const bool keys = KeyValueStore::instance().save();
    const bool objects = BinaryPrefs::ForceSave();
    return keys && objects;
}

bool GameApp::shutdown() {
    return saveProgress();
}

void GameApp::autostartIfReady() {
    GameState* game = GameState::Instance();
    if (game == nullptr || !game->begun() || autostarted_ == game ||
        GameState::currentGameState != EGameState::PreGame) {
        return;
    }
    autostarted_ = Ref<GameState>(game);
    game->StartGame();
}

} // namespace kr
