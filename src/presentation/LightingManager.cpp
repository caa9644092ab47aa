/*
 * Sets the sky, fog, ambient and sun for a race from one number, 0 for day and 1 for night. The
 * pre-game event turns the level counter into that number and hands it to the manager found in the
 * running scene, which reads the current level's settings and evaluates its gradients. Without a
 * current level, the skies and the sky switch already held stay in use.
 */
#include "presentation/LightingManager.h"

#include "core/GameState.h"
#include "core/LevelController.h"
#include "core/LevelManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "presentation/CameraController.h"

namespace kr {

void LightingManager::onCreate() {
    // The listener captures nothing and looks the manager up when it fires, so it holds no pointer
    // to one that is gone by then.
    GameState::OnPreGame.add([] {
        Engine* engine = Engine::current();
        if (engine == nullptr) {
            return;
        }
        if (LightingManager* lighting = engine->scene().findObjectOfType<LightingManager>()) {
            lighting->UpdateLighting(TimePercentForLevel(GameState::level));
        }
    });
}

float LightingManager::TimePercentForLevel(int levelCounter) {
    // Floored: a damaged negative counter still lands on the day/night cycle, not outside it.
    const int phase = ((levelCounter % 3) + 3) % 3;
    // Counter 4 gives phase 1, night; 3 gives 0 and 5 gives 2, both day; -1 becomes 2, also day.
    return phase == 1 ? 1.0f : 0.0f;
}

const PlayableLevel* LightingManager::currentLevel() const {
    const LevelManager* levels = levelManager.get();
    if (levels == nullptr) {
        // Not authored on this manager: the level sets the level controller picked from.
        const LevelController* controller = LevelController::Instance();
        levels = controller != nullptr ? controller->levelManager.get() : nullptr;
    }
    if (levels == nullptr || levels->activeLevelSet == nullptr) {
        return nullptr;
    }
    const auto& list = levels->activeLevelSet->levels;
    const int index = LevelController::activeLevelIndex;
    // An index outside the set yields null, and UpdateLighting then leaves the sky settings as
    // they are.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        return nullptr;
    }
    return &list[static_cast<size_t>(index)];
}

void LightingManager::UpdateLighting(float timePercent) {
    RenderSettings& settings = engine().ensureService<Renderer>().settings();
    const PlayableLevel* level = currentLevel();
    if (level != nullptr) {
        skyboxDay = SkyLibrary::find(skies, level->skyboxDay, false);
        skyboxNight = SkyLibrary::find(skies, level->skyboxNight, true);
        useSkybox = level->useSkybox;
        settings.fog.enabled = level->fogEnabled;
    }

    if (useSkybox) {
        // Only exactly 0 picks the day sky; 0.5 would already show the night one.
        settings.sky = timePercent == 0.0f ? skyboxDay : skyboxNight;
    } else if (Camera* raceCamera = CameraController::camera.get()) {
        raceCamera->setClearMode(CameraClearMode::SolidColor);
        if (level != nullptr) {
            raceCamera->setBackgroundColor(level->clearColor);
        }
    }

    settings.fog.color = fogColor.evaluate(timePercent);
    if (ambientColor) {
        settings.ambient = ambientColor->evaluate(timePercent);
    }

    if (Light* sun = directionalLight.get()) {
        sun->color = directionalColor.evaluate(timePercent);
        // The range spans one full turn: 0 gives a first angle of 50 degrees and 1 gives 410, the
        // same direction, so day and night differ in the sun's colour.
        sun->node().setLocalRotation(Quat::euler(timePercent * 360.0f + 50.0f, -30.0f, 0.0f));
    }
}

void LightingManager::OnValidate() {
    if (directionalLight) {
        return;
    }
    const Renderer* renderer = engine().service<Renderer>();
    if (renderer != nullptr && renderer->settings().sun) {
        directionalLight = renderer->settings().sun;
        return;
    }
    directionalLight = Ref<Light>(scene().findObjectOfType<Light>());
}

} // namespace kr
