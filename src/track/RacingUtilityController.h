#pragma once

#include "core/IFinishParents.h"
#include "core/SingletonMB.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Template.h"
#include "track/ObjectUtilityDatas.h"
#include "track/UtilitySlots.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kr {

class PathMarker;
class RacingUtilityAIInstance;
class SceneNode;
class SceneObject;
class SplinePath;

// Fills the race with track utilities at level start: jump pads near the start, then every active
// kind spread over the main track by a slot lottery, and a few evenly spaced utilities on every
// secondary track. Also owns the race-length figures that kart progress is measured by, the finish
// marker, and the registry of utilities that carry opponent waypoints.
class RacingUtilityController : public SingletonMB<RacingUtilityController>, public IFinishParents {
public:
    static constexpr const char* kTypeName = "RacingUtilityController";
    using SingletonMB<RacingUtilityController>::Instance; // not the interface's: the same manager, typed

    // One utility kind as it takes part in this race.
    class ObjectUsed {
    public:
        explicit ObjectUsed(ObjectEnum kind) : objectLink_(kind) {}
        ObjectEnum GetLink() const { return objectLink_; }
        bool active = false;
        std::vector<Template> templates;

    private:
        ObjectEnum objectLink_;
    };

    // What population laid out, for the race report and for checks of authored levels.
    struct PlacedUtility {
        Ref<SceneObject> object;
        std::optional<ObjectEnum> kind; // none: a jump pad
        Ref<SplinePath> track;
        float percent = 0.0f;
        bool slotPlaced = false; // took a slot of the main track
        int slot = -1;
    };

    // Authored with the race scene.
    Ref<PathMarker> finish;
    Ref<SceneObject> finishVisualsParent;
    Ref<SceneObject> landingLaneParent;
    Ref<SceneObject> landingTarget;
    std::shared_ptr<const ObjectUtilityDatas> objectUtilityDatas;
    int utilityCount = 0;
    Template collectible;
    float latitude = 0.0f;           // world units of random jitter along the track, either way
    Vec2 percentRemap{0.0f, 1.0f};   // the stretch of the main track that utilities are spread over
    float secondaryTrackSpacing = 0; // world units per utility on a secondary track
    Template jumpPad;
    int jumpPadCount = 0;
    float jumpPadTrackPosition = 0; // highest slot fraction a jump pad may take
    float coinSpacing = 0;          // world units between the coins of a row
    int flyingCoinsSetCount = 0;
    Vec2 collectibeOffset;
    Vec2 collectibeMaxOffset;

    // Computed.
    Vec2 landingTargetXZ;
    float distanceToLandingTarget = 0.0f;
    float trackLength = 0.0f;
    float totalTrackLength = 0.0f;
    float totalTrackLengthPercent = 1.0f;
    // Utilities carrying opponent waypoints, per spline in the order the splines first got one, and
    // per spline in placement order.
    std::vector<std::pair<Ref<SplinePath>, std::vector<Ref<RacingUtilityAIInstance>>>> utilityWaypoints;

    void onCreate() override;
    void onBegin() override;

    void RegisterSecondaryTrack(SplinePath& targetSpline);
    void AddAIInstance(SplinePath& track, RacingUtilityAIInstance& instance);
    static float Remap(float value, float from1, float to1, float from2, float to2);

    // Unlocking after a won race, and the record behind it.
    void CheckUnlock();
    bool UnlockUtility(ObjectEnum utilityToUnlock, bool usePopup);
    // The trail of finish collectibles along the player's finish glide, toward the landing lane.
    void SpawnFinishCollectibles();

    // The free-slot draw of the main track; nullopt when no free slot is left within the limit.
    std::optional<int> GetUtilityIndex(float maxDst);

    SceneNode* finishVisualsParentNode() const override;
    SceneNode* landingLaneParentNode() const override;
    const std::vector<ObjectUsed>& objectsUsed() const { return objectsUsed_; }
    const ObjectDataMap& objectDatas() const { return objectDatas_; }
    const std::vector<Ref<SplinePath>>& secondaryTracks() const { return secondaryTracks_; }
    const std::vector<PlacedUtility>& placedUtilities() const { return placed_; }
    float spacing() const { return spacing_; }
    int slotCount() const { return slots_.slotCount(); }
    bool populated() const { return populated_; }
    // Placed utilities per kind, jump pads apart.
    int placedCount(ObjectEnum kind) const;
    int placedJumpPads() const;

private:
    void resolveJumpPadCount();
    void loadKinds();
    // Places one utility on `track` (the main track when null); false when no slot was left.
    bool placeUtility(SplinePath& track, const std::vector<Template>& templates, float maxDst, bool withAI,
                      std::optional<ObjectEnum> kind);
    // Makes one utility copy on `track` at `percent` and records it; slot -1: not a main-track slot.
    void placeCopy(const Template& recipe, SplinePath& track, float percent, bool withAI,
                   std::optional<ObjectEnum> kind, int slot);
    void placeCoinRows(SplinePath& track, int rows, const std::vector<Template>& templates);
    void populateSecondaryTrack(SplinePath& track);
    void registerAI(SceneObject& copy, SplinePath& track, float percent);
    void placeFinishAndMeasure(SplinePath& mainTrack);
    void warnOutOfSlots(std::optional<ObjectEnum> kind, int wanted, int placed);
    void prepareFinishCollectibles();

    ObjectDataMap objectDatas_;
    std::vector<ObjectUsed> objectsUsed_;
    std::vector<Ref<SplinePath>> secondaryTracks_;
    std::vector<PlacedUtility> placed_;
    UtilitySlots slots_;
    float spacing_ = 0.0f;
    bool populated_ = false;
    // The finish trail, made with the track and switched off until the glide starts: the glide's
    // frame switches them on instead of building them.
    std::vector<Ref<SceneObject>> finishTrail_;
};

} // namespace kr
