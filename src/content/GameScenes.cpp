/*
 * Binds scene names to builder functions that fill a scene from the loaded content, with one
 * builder serving both race names.
 */
#include "content/GameScenes.h"

#include "content/GameContent.h"
#include "content/RaceScene.h"
#include "core/ABTestManager.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneRegistry.h"

namespace kr {
namespace {

void buildPreload(Scene& scene, const GameContent& content) {
    ABTestManager& ab = scene.createObject("ABTestManager").addComponent<ABTestManager>();
    ab.mainSceneName = content.settings.mainSceneName;
    ab.ABNoStartScreenSceneName = content.settings.noStartScreenSceneName;
}

} // namespace

void GameScenes::registerAll(SceneRegistry& scenes, std::shared_ptr<const GameContent> content) {
    // The lambda captures its own shared_ptr copy, which keeps the content alive after the caller
    // drops its pointer.
    scenes.add("Preload", [content](Scene& scene) { buildPreload(scene, *content); });
    const auto race = [content](Scene& scene) { RaceScene::build(scene, *content); };
    // These names come from the same settings buildPreload gives the ABTestManager, so the two
    // stay in step.
    scenes.add(content->settings.mainSceneName, race);
    scenes.add(content->settings.noStartScreenSceneName, race);
}

} // namespace kr
