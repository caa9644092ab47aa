/*
 * Runs a whole race in a hidden window, one caller-driven frame at a time. open() first puts the
 * process-wide state (data folder, key-value store, game state, global random generator) at a
 * known start, then creates the window, the GL backend, the engine and the scene in that order.
 * runFrame() steps the engine by a fixed 1/60 s and starts the race once the game is ready, and
 * raceOver() tells the caller when to stop. Because that state belongs to the process, only one
 * such race should exist at a time.
 */
#include "content/models/OffscreenRace.h"

#include "content/AssetFolder.h"
#include "content/GameContent.h"
#include "content/RaceScene.h"
#include "core/GameState.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Random.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"
#include "race/RaceMonitor.h"

#include <cstdlib>
#include <filesystem>

namespace kr {

std::unique_ptr<OffscreenRace> OffscreenRace::open(const Settings& settings, std::string* error) {
    std::unique_ptr<OffscreenRace> race(new OffscreenRace());
    std::string folder = settings.dataFolder;
    if (folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kartrace-race-XXXXXX").string();
        // mkdtemp writes the final name into the pattern itself. The folder is recorded as owned
        // at once, so the destructor also removes it when a later step fails; a folder given by
        // the caller is never recorded or deleted.
        if (::mkdtemp(pattern.data()) == nullptr) {
            *error = "cannot make a temporary data folder";
            return nullptr;
        }
        folder = pattern;
        race->ownedFolder_ = folder;
    }
    DataFolder::set(folder);
    KeyValueStore::resetInstanceForTests();
    // The folder is set and the old store dropped before this write, and the level is stored
    // before the scene is built.
    KeyValueStore::instance().setInt("level", settings.levelCounter);
    GameState::ResetProcessWideState();
    Random::global().seed(settings.seed);

    ContentResult<GameContent> content = GameContent::load(AssetFolder::path());
    if (!content) {
        *error = content.error().text();
        return nullptr;
    }

    WindowSettings windowSettings;
    windowSettings.width = settings.width;
    windowSettings.height = settings.height;
    windowSettings.vsync = false;
    windowSettings.hidden = true;
    windowSettings.api = settings.api;
    race->window_ = Window::open(windowSettings, error);
    if (!race->window_) {
        return nullptr;
    }
    auto backend = GlRenderBackend::create(Window::glLoader(), error);
    if (!backend) {
        return nullptr;
    }
    // Both raw pointers are borrowed: the backend's is taken before ownership moves into the
    // renderer service.
    race->backend_ = backend.get();
    race->engine_ = std::make_unique<Engine>();
    Engine& engine = *race->engine_;
    // Before the scene: the presentation managers author the renderer's settings.
    race->renderer_ = &engine.addService<Renderer>(std::move(backend));
    race->renderer_->setOutputSize(race->window_->drawableWidth(), race->window_->drawableHeight());

    auto shared = std::make_shared<const GameContent>(std::move(content).value());
    // The builder captures the shared pointer by value, so the content lives as long as the
    // registered scene builder.
    engine.scenes().add("Main_Small", [shared](Scene& scene) { RaceScene::build(scene, *shared); });
    engine.loadSceneNow("Main_Small");
    // The race's end asks for the next scene; the view stops at that frame.
    race->monitor_ = std::make_unique<RaceMonitor>(engine);
    // A plain pointer is enough here: returning the unique_ptr moves ownership, not the object.
    OffscreenRace* self = race.get();
    GameState::OnBeforeLoading.add([self] { self->leaving_ = true; });
    return race;
}

OffscreenRace::~OffscreenRace() {
    // The monitor was built on the engine, so it goes first. The engine goes next, while the
    // window still exists; window_ is destroyed after this body. This also runs after a failed
    // open(), where resetting an empty pointer does nothing.
    monitor_.reset();
    engine_.reset();
    GameState::ResetProcessWideState();
    KeyValueStore::resetInstanceForTests();
    if (!ownedFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(ownedFolder_, ignored);
        DataFolder::set({});
    }
}

void OffscreenRace::runFrame(bool finish) {
    window_->pumpEvents();
    engine_->runFrame(1.0 / 60.0);
    if (!started_) {
        GameState* game = GameState::Instance();
        if (game != nullptr && game->begun() && GameState::currentGameState == EGameState::PreGame) {
            game->StartGame();
            started_ = true;
        }
    }
    monitor_->afterFrame();
    if (finish) {
        backend_->gl().Finish();
    }
    window_->swapBuffers();
}

Image OffscreenRace::readPixels() {
    return renderer_->readPixels();
}

const RenderStats& OffscreenRace::stats() const {
    return renderer_->stats();
}

bool OffscreenRace::drawsWithEs() const {
    return backend_->isEs();
}

bool OffscreenRace::raceOver() const {
    // Without a started race the answer is false, whatever the static game state says during
    // set-up.
    return started_ &&
           (leaving_ || monitor_->finished() || GameState::currentGameState == EGameState::EndGame ||
            GameState::currentGameState == EGameState::PostGame);
}

} // namespace kr
