/*
 * Builds the race's level in two steps. The creation hook picks a level set from the experiment
 * switches, turns the stored win counter into an index and instantiates that level, publishing its
 * track. The begin hook then adds the finish visuals, the landing lane and the landing pads. Both
 * steps find their level through CurrentLevel(), which depends on the active set and index stored
 * during creation, so a failed choice there leaves the begin hook with nothing to build.
 */
#include "core/LevelController.h"

#include "core/ABTestManager.h"
#include "core/Level.h"
#include "landing/LandingLane.h"
#include "landing/LandingPad.h"
#include "landing/LandingPadData.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace kr {

// Each level lasts `stages` wins and the set then repeats: with 3 stages and 2 levels, counter 7
// gives 7 / 3 = 2, and 2 % 2 = 0, the first level again. An empty set also yields 0, which
// CurrentLevel() rejects by its range check.
int LevelController::LevelIndexFor(int storedStage, int stages, int levelCount) {
    if (levelCount <= 0) {
        return 0;
    }
    // A damaged store can hold a negative counter, and a negative index would read outside the set.
    const int stage = std::max(storedStage, 0);
    return (stage / std::max(stages, 1)) % levelCount;
}

// The order of the tests is the priority: with several switches on, the first match wins.
const LevelSet* LevelController::chooseLevelSet() const {
    if (!levelManager) {
        return nullptr;
    }
    const ABTestManager* ab = ABTestManager::Instance();
    if (ab != nullptr) {
        if (ab->AlteredMapOrder()) {
            return &levelManager->ABAlteredMapOrderSet;
        }
        if (ab->Railing()) {
            return &levelManager->RailingSet;
        }
        if (ab->NewMaps()) {
            return &levelManager->NewMapsSet;
        }
        if (ab->CounterVersion()) {
            return &levelManager->CounterVersionSet;
        }
    }
    return &levelManager->DefaultLevelSet;
}

// The result points into the active set's own vector, so it holds only while that vector is
// unchanged.
const PlayableLevel* LevelController::CurrentLevel() const {
    if (!levelManager || levelManager->activeLevelSet == nullptr) {
        return nullptr;
    }
    const auto& levels = levelManager->activeLevelSet->levels;
    if (activeLevelIndex < 0 || activeLevelIndex >= static_cast<int>(levels.size())) {
        return nullptr;
    }
    return &levels[static_cast<size_t>(activeLevelIndex)];
}

void LevelController::onCreate() {
    const LevelSet* set = chooseLevelSet();
    if (set == nullptr) {
        Log::error("LevelController: no level manager; the race has no level");
        return;
    }
    // Must be set before CurrentLevel() is called below, which reads the set from here.
    levelManager->activeLevelSet = set;
    racingUtilityController = IFinishParents::InstanceRef();

    const int levelCount = static_cast<int>(set->levels.size());
    // Read from the store because GameState copies the counter into its own field only in its
    // onBegin.
    activeLevelIndex =
        LevelIndexFor(KeyValueStore::instance().getInt("level", 0), stagesPerLevel, levelCount);
    const PlayableLevel* current = CurrentLevel();
    if (current == nullptr || !current->level) {
        Log::error("LevelController: the active level set has no level to build");
        return;
    }

    // The copy is made inactive so that the track is published before any of the level's own
    // components (secondary tracks, surface locators) run their creation hooks.
    SceneObject& copy = scene().instantiate(current->level, nullptr, InstantiateOptions::inactive());
    levelCopy_ = Ref<SceneObject>(&copy);
    if (const Level* level = copy.getComponent<Level>()) {
        trackSpline_ = level->trackSpline;
    }
    copy.setActive(true);
}

void LevelController::onBegin() {
    const PlayableLevel* current = CurrentLevel();
    if (current == nullptr) {
        return;
    }
    // Without a population the finish pieces are still created, just with no parent.
    const IFinishParents* population = racingUtilityController.get();
    SceneNode* finishParent = population != nullptr ? population->finishVisualsParentNode() : nullptr;
    SceneNode* laneParent = population != nullptr ? population->landingLaneParentNode() : nullptr;

    if (current->finish) {
        scene().instantiate(current->finish, finishParent);
    }
    if (current->finishLane) {
        SceneObject& lane = scene().instantiate(current->finishLane, laneParent);
        m_LandingLane = Ref<LandingLane>(lane.getComponent<LandingLane>());
    }
    // The pads hang below the lane, so the lane has to exist first; no lane means no pads.
    LandingLane* lane = m_LandingLane.get();
    SceneNode* padParent = lane != nullptr ? lane->LandingPadParent() : nullptr;
    if (padParent == nullptr) {
        return;
    }

    const ABTestManager* ab = ABTestManager::Instance();
    if (ab != nullptr && ab->NewEndLevel()) {
        GenerateLandingPad(*padParent);
        return;
    }
    const auto& rows = levelManager->landingPads;
    if (rows.empty()) {
        return;
    }
    const int pick = Random::global().range(0, static_cast<int>(rows.size()));
    scene().instantiate(rows[static_cast<size_t>(pick)], padParent);
}

void LevelController::GenerateLandingPad(SceneNode& parent) {
    if (!m_LandingPadCollectionData || m_LandingPadCollectionData->landingPadGroups.empty()) {
        return;
    }
    const auto& groups = m_LandingPadCollectionData->landingPadGroups;
    const LandingPadGroupData& group =
        groups[static_cast<size_t>(Random::global().range(0, static_cast<int>(groups.size())))];
    const LandingLane* lane = m_LandingLane.get();
    const float length = lane != nullptr ? lane->GetPadSplineLength() : 0.0f;
    // Centres the group along the spline: length 100 and group size 60 start at 20. A group longer
    // than the spline starts below zero.
    float z = (length - group.Size()) * 0.5f;
    for (const auto& data : group.landingPads) {
        SceneObject& copy = scene().instantiate(data->padTemplate, &parent);
        if (LandingPad* pad = copy.getComponent<LandingPad>()) {
            const Vec3 scale(data->xSize / c_PLANE_BASE_SIZE, copy.node().localScale().y,
                             data->zSize / c_PLANE_BASE_SIZE);
            pad->Init(Vec3(0.0f, 0.0f, z), scale, data);
        }
        // Advances even when a template has no LandingPad, so its slot stays reserved: from 20, a
        // zSize of 10 and a margin of 2 lead to 32.
        z += data->zSize + group.stepMargin;
    }
}

} // namespace kr
