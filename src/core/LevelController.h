#pragma once

#include "core/IFinishParents.h"
#include "core/LevelManager.h"
#include "core/SingletonMB.h"
#include "platform/scene/Ref.h"

#include <memory>

namespace kr {

class LandingLane;
class SceneNode;
class SceneObject;
class SplinePath;
struct LandingPadCollectionData;

// Picks the race's level from the stage counter and builds it, publishing the main track before
// anything in the level (or the karts) asks for it; then places the finish, the landing lane and a
// row of landing pads.
class LevelController : public SingletonMB<LevelController> {
public:
    static constexpr const char* kTypeName = "LevelController";

    inline static int activeLevelIndex = 0; // process-wide, recomputed by every race scene

    std::shared_ptr<LevelManager> levelManager;
    int stagesPerLevel = 5;           // consecutive races on one level
    float landingCircleRadius = 0.0f; // world units; the opponents spread their landings in it
    std::shared_ptr<const LandingPadCollectionData> m_LandingPadCollectionData;

    void onCreate() override;
    void onBegin() override;

    SplinePath* TrackSpline() const { return trackSpline_.get(); }
    // The level in use; null before onCreate or without a level manager.
    const PlayableLevel* CurrentLevel() const;
    LandingLane* landingLane() const { return m_LandingLane.get(); }
    SceneObject* levelObject() const { return levelCopy_.get(); }

    // Builds a row of landing pads from the collection's groups under `parent`.
    void GenerateLandingPad(SceneNode& parent);

    // (stored stage / stages per level) mod level count; 0 for an empty set.
    static int LevelIndexFor(int storedStage, int stagesPerLevel, int levelCount);

private:
    const LevelSet* chooseLevelSet() const;

    Ref<SplinePath> trackSpline_;
    Ref<IFinishParents> racingUtilityController; // the track population
    Ref<LandingLane> m_LandingLane;
    Ref<SceneObject> levelCopy_;
};

} // namespace kr
