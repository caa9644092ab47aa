/*
 * Sets up and plays a race without a window, in fixed steps of 1/60 s. The calls build on each
 * other: startFresh resets the saved and process-wide state, load registers the scenes and brings
 * up the race, and run steps the engine with a bot as input while a monitor watches. Seed and
 * options are passed to both load and run, so both need the same ones for the report to match the
 * race.
 */
#include "content/karts/HeadlessRace.h"

#include "content/karts/KartContent.h"
#include "content/karts/RaceManagers.h"
#include "content/track/TrackContent.h"
#include "content/track/TrackManagers.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "platform/core/DataFolder.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"

namespace kr {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr const char* kSceneName = "HeadlessRace";
constexpr const char* kPreloadName = "HeadlessRacePreload";

} // namespace

void HeadlessRace::startFresh(const std::filesystem::path& dataDir) {
    DataFolder::set(dataDir);
    KeyValueStore::resetInstanceForTests();
    GameState::ResetProcessWideState();
}

void HeadlessRace::load(Engine& engine, const TrackContent& track, const KartContent& karts,
                        const Options& options) {
    Random::global().seed(options.seed);
    // With 3 stages per level, level 2 and stage 1 are stored as 2 x 3 + 1 = 7. The max makes a
    // stage count of 0 act as 1.
    KeyValueStore::instance().setInt(
        "level", options.levelIndex * std::max(track.levelSets.stagesPerLevel, 1) + options.stage);
    KartContent field = karts;
    if (options.opponentCount >= 0) {
        // Must precede the override: with 11 authored opponents and 3 requested, gridSize becomes
        // 11 and opponentCount 3.
        field.roster.gridSize = field.roster.opponentCount;
        field.roster.opponentCount = options.opponentCount;
    }
    auto fieldContent = std::make_shared<const KartContent>(std::move(field));
    // The scene builder keeps this plain pointer, so `track` has to outlive its use, whereas the
    // karts are a copy the builder co-owns.
    const TrackContent* trackContent = &track;
    engine.scenes().add(kSceneName, [trackContent, fieldContent](Scene& scene) {
        scene.createObject("GameState").addComponent<GameState>();
        buildTrackManagers(scene, *trackContent);
        buildRaceManagers(scene, *fieldContent);
    });
    Input::of(engine);
    TweenManager::of(engine);
    // As in the game, the experiment manager's entry scene sends the process on to the race.
    engine.scenes().add(kPreloadName, [](Scene& scene) {
        scene.createObject("ABTestManager").addComponent<ABTestManager>().mainSceneName = kSceneName;
    });
    engine.loadSceneNow(kPreloadName);
    engine.runFrame(kFrameSeconds);
}

RaceReport HeadlessRace::run(Engine& engine, const Options& options, uint64_t maxFrames) {
    RaceMonitor monitor(engine, options.monitor);
    Input::of(engine).setSource(std::make_shared<BotDriver>());
    bool started = false;
    for (uint64_t frame = 0; frame < maxFrames && !monitor.finished(); ++frame) {
        engine.runFrame(kFrameSeconds);
        GameState* game = GameState::Instance();
        // GameState may not exist or have begun yet, so this is tried after each frame until it
        // succeeds, and `started` keeps StartGame from being called twice.
        if (!started && game != nullptr && game->begun() &&
            GameState::currentGameState == EGameState::PreGame) {
            started = true;
            game->StartGame();
        }
        monitor.afterFrame();
    }
    Input::of(engine).setSource(nullptr);
    RaceReport report = monitor.report();
    report.seed = options.seed;
    return report;
}

} // namespace kr
