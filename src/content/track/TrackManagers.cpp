/*
 * Puts together the scene objects that lay out and finish a race track, and fills their components
 * with values from the track content. The form that takes only a scene finds that content,
 * installed or loaded, and passes it to the other form, which creates everything. There the
 * population controller is created before the finish objects, so its references to them are filled
 * in last.
 */
#include "content/track/TrackManagers.h"

#include "content/track/TrackContent.h"
#include "core/LevelController.h"
#include "items/ItemTally.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/PathMarker.h"
#include "track/RacingUtilityController.h"
#include "track/ShortcutCollectibleController.h"
#include "track/UtilityTally.h"

#include <cstdlib>

namespace kr {

std::filesystem::path defaultAssetsDir() {
    // A value in the environment wins over the path fixed at build time; only an unset variable
    // falls through to the default.
    if (const char* fromEnvironment = std::getenv("KARTRACE_ASSETS_DIR")) {
        return fromEnvironment;
    }
    return KARTRACE_DEFAULT_ASSETS_DIR;
}

void buildTrackManagers(Scene& scene) {
    std::shared_ptr<const TrackContent> content = TrackContent::installed();
    if (!content) {
        ContentResult<std::shared_ptr<const TrackContent>> loaded = TrackContent::load(defaultAssetsDir());
        // Nothing is installed on this path, so the next call tries to load again.
        if (!loaded) {
            Log::error(loaded.error().text());
            return;
        }
        content = loaded.value();
        // Later races find this copy through installed() and skip the loading. The local pointer
        // also keeps the content alive while the other overload works on a plain reference to it.
        TrackContent::install(content);
    }
    buildTrackManagers(scene, *content);
}

void buildTrackManagers(Scene& scene, const TrackContent& content) {
    // The level manager goes first: the population reads the chosen level while it is created.
    SceneObject& levels = scene.createObject("LevelController");
    LevelController& levelController = levels.addComponent<LevelController>();
    levelController.levelManager = content.levelManager;
    levelController.stagesPerLevel = content.levelSets.stagesPerLevel;
    levelController.landingCircleRadius = content.levelSets.landingCircleRadius;
    levelController.m_LandingPadCollectionData = content.landingPadCollection;

    SceneObject& population = scene.createObject("RacingUtilityController");
    // The fields below are assigned after addComponent returns, so whatever the component does
    // during its creation cannot use them.
    RacingUtilityController& controller = population.addComponent<RacingUtilityController>();
    const PopulationDef& pop = content.utilities.population;
    controller.objectUtilityDatas = content.objectUtilityDatas;
    controller.utilityCount = pop.utilityCount;
    controller.latitude = pop.latitude;
    controller.percentRemap = pop.percentRemap;
    controller.secondaryTrackSpacing = pop.secondaryTrackSpacing;
    // The jump pad is looked up without a test for an empty name, so the content must name a
    // template that exists; at() throws for an unknown key.
    controller.jumpPad = content.utilityTemplates.at(content.utilities.jumpPad);
    controller.jumpPadCount = pop.jumpPadCount;
    controller.jumpPadTrackPosition = pop.jumpPadTrackPosition;
    controller.coinSpacing = pop.coinSpacing;
    controller.flyingCoinsSetCount = pop.flyingCoinsSetCount;
    controller.collectibeOffset = pop.collectibeOffset;
    controller.collectibeMaxOffset = pop.collectibeMaxOffset;
    // An empty name means the track has no collectible, and the controller's field keeps its
    // default.
    if (!content.utilities.collectible.empty()) {
        controller.collectible = content.utilityTemplates.at(content.utilities.collectible);
    }

    // Both a template and a positive count are needed; otherwise the shortcut object is not
    // created at all.
    if (!content.utilities.collectible.empty() && pop.shortcutCollectibleCount > 0) {
        ShortcutCollectibleController& shortcut =
            scene.createObject("ShortcutCollectibles").addComponent<ShortcutCollectibleController>();
        shortcut.collectibleTemplate = content.utilityTemplates.at(content.utilities.collectible);
        shortcut.collectibleCount = pop.shortcutCollectibleCount;
        shortcut.collectibleSpacing = pop.shortcutCollectibleSpacing;
    }

    // What the karts touched on the way, for the race's report.
    scene.createObject("UtilityTally").addComponent<UtilityTally>();
    scene.createObject("ItemTally").addComponent<ItemTally>();

    // The finish marker carries the finish and the landing lane to the end of whichever track races.
    SceneObject& finish = scene.createObject("Finish");
    PathMarker& marker = finish.addComponent<PathMarker>();
    marker.percent = 1.0;
    // The hierarchy is finish, then lane parent, then target, so moving the marker carries them
    // all, and the target's position below is relative to the lane parent.
    SceneObject& visuals = scene.createObject("FinishVisuals", &finish.node());
    SceneObject& laneParent = scene.createObject("LandingLaneParent", &finish.node());
    SceneObject& target = scene.createObject("LandingTarget", &laneParent.node());
    target.node().setLocalPosition(content.levelSets.landingLane.centre());

    controller.finish = Ref<PathMarker>(&marker);
    controller.finishVisualsParent = Ref<SceneObject>(&visuals);
    controller.landingLaneParent = Ref<SceneObject>(&laneParent);
    controller.landingTarget = Ref<SceneObject>(&target);
}

} // namespace kr
