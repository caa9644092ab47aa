/*
 * Spreads utilities over the main track and its branches, and keeps track of which kinds are
 * unlocked. Creation settles the jump pad count and loads the kind records. Beginning divides the
 * main track into equal slots, from which jump pads draw first and then the active kinds in record
 * order; secondary tracks registered by then are filled by even spacing instead of slots. Copies
 * are recorded in placed_, and their AI instances are grouped by track in utilityWaypoints. Two
 * events act later: the post-game one stores new unlocks, and the finish glide lays out a trail of
 * collectibles.
 */
#include "track/RacingUtilityController.h"

#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "core/LevelController.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quat.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/PathMarker.h"
#include "platform/spline/SplinePath.h"
#include "track/Collectible.h"
#include "track/IFinishGlider.h"
#include "track/RacingUtility.h"
#include "track/RacingUtilityAIInstance.h"
#include "track/UnlockObjectPopup.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kr {
namespace {

// The finish collectibles fill this stretch of the glide line, from its start toward the lane.
constexpr float kFinishTrailStart = 0.3f;
constexpr float kFinishTrailSpan = 0.45f;
// The finish glide's line runs a little flatter forward than the glider's full forward speed.
constexpr float kFinishGlideForwardShare = 0.855f;

// Every copy a population lays out is shrunk a little from its template's size.
constexpr float kPlacedScale = 0.8f;
// The stretch of a secondary track that its utilities are spread over.
constexpr float kSecondaryFirstPercent = 0.15f;
// Starting at 0.15, the stretch ends at 0.70, which puts a lone utility at 0.425.
constexpr float kSecondarySpan = 0.54999995f;
// A secondary track with room for a single utility gets it half-way through that stretch.
constexpr float kSecondaryLonePercent = kSecondaryFirstPercent + kSecondarySpan * 0.5f;

bool improvedAI() {
    const ABTestManager* ab = ABTestManager::Instance();
    return ab != nullptr && ab->ImprovedAI();
}

// The kind's name is part of the stored key, so renaming a kind would lose its saved unlock.
std::string unlockKey(ObjectEnum kind) {
    return std::string(UtilityObject::name(kind)) + std::string(UtilityObject::keyWordUnlock);
}

} // namespace

// Linear and unclamped: a value outside from1 to to1 lands outside the target range too. The two
// source ends must differ, as their difference is the divisor. Remapping 250 from 0..1000 to
// 0.1..0.9 gives 0.3.
float RacingUtilityController::Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

void RacingUtilityController::RegisterSecondaryTrack(SplinePath& targetSpline) {
    secondaryTracks_.emplace_back(&targetSpline);
}

// Tracks are matched by address, and each keeps one entry, in the order in which they first
// received an instance.
void RacingUtilityController::AddAIInstance(SplinePath& track, RacingUtilityAIInstance& instance) {
    for (auto& entry : utilityWaypoints) {
        if (entry.first.get() == &track) {
            entry.second.emplace_back(&instance);
            return;
        }
    }
    utilityWaypoints.emplace_back(Ref<SplinePath>(&track), std::vector<Ref<RacingUtilityAIInstance>>{
                                                               Ref<RacingUtilityAIInstance>(&instance)});
}

SceneNode* RacingUtilityController::finishVisualsParentNode() const {
    SceneObject* parent = finishVisualsParent.get();
    return parent != nullptr ? &parent->node() : nullptr;
}

SceneNode* RacingUtilityController::landingLaneParentNode() const {
    SceneObject* parent = landingLaneParent.get();
    return parent != nullptr ? &parent->node() : nullptr;
}

// Counts placement records on all tracks without checking their Refs, so a coin row counts once
// and a copy destroyed since still counts.
int RacingUtilityController::placedCount(ObjectEnum kind) const {
    int count = 0;
    for (const PlacedUtility& placed : placed_) {
        count += placed.kind == kind ? 1 : 0;
    }
    return count;
}

// A record without a kind is a jump pad, since only the jump pad placement passes none.
int RacingUtilityController::placedJumpPads() const {
    int count = 0;
    for (const PlacedUtility& placed : placed_) {
        count += placed.kind ? 0 : 1;
    }
    return count;
}

// ---- creation ---------------------------------------------------------------------------------

void RacingUtilityController::onCreate() {
    resolveJumpPadCount();
    loadKinds();
    // OnPostGame is static, so the handler can outlive this controller; the Ref turns a late call
    // into nothing.
    Ref<RacingUtilityController> self(this);
    GameState::OnPostGame.add([self] {
        if (RacingUtilityController* live = self.get()) {
            live->CheckUnlock();
        }
    });
}

// Adjusts the authored jumpPadCount for the level, the stage and the A/B test, and must run before
// onBegin sizes the slots from it. Without a current level gliding counts as supported, and
// without a level controller a level counts as 5 stages.
void RacingUtilityController::resolveJumpPadCount() {
    const LevelController* levels = LevelController::Instance();
    const PlayableLevel* level = levels != nullptr ? levels->CurrentLevel() : nullptr;
    const bool supportsGliding = level == nullptr || level->supportsGliding;
    const int stage = KeyValueStore::instance().getInt("level", 0);
    const int stagesPerLevel = levels != nullptr ? levels->stagesPerLevel : 5;

    const ABTestManager* ab = ABTestManager::Instance();
    // With the altered map order the stage does not matter: the authored count stands unless the
    // level lacks gliding.
    if (ab != nullptr && ab->AlteredMapOrder()) {
        if (!supportsGliding) {
            jumpPadCount = 0;
        }
        return;
    }
    // With 5 stages per level, stages 0 to 4 get no jump pads. From stage 5 on, the count becomes
    // 3 when the A/B manager exists and is not on the counter version; otherwise the authored
    // count stays.
    if (!supportsGliding || stage < stagesPerLevel) {
        jumpPadCount = 0;
    } else if (ab != nullptr && !ab->CounterVersion()) {
        jumpPadCount = 3;
    }
}

void RacingUtilityController::loadKinds() {
    // Both lists are emptied first, so a missing or rejected record set leaves no kind to place.
    objectDatas_ = ObjectDataMap();
    objectsUsed_.clear();
    if (!objectUtilityDatas) {
        return;
    }
    std::string whyNot;
    std::optional<ObjectDataMap> map = objectUtilityDatas->GetObjectDatas(&whyNot);
    if (!map) {
        Log::error("RacingUtilityController: " + whyNot + "; no utility kind takes part");
        return;
    }
    objectDatas_ = std::move(*map);

    KeyValueStore& store = KeyValueStore::instance();
    const int stage = store.getInt("level", 0);
    for (const auto& [kind, data] : objectDatas_) {
        ObjectUsed used(kind);
        if (data.objectGroup) {
            used.templates = data.objectGroup->templates;
        }
        // A forced kind takes part without having an unlock stored for it.
        if (data.forceActive) {
            used.active = true;
        } else if (stage >= data.UnlockLevel) {
            used.active = true;
            // Stores the flag silently, as the popup belongs to the post-game check. This also
            // catches up a kind whose level was passed without that check running.
            UnlockUtility(kind, false);
        } else {
            // Below its level a kind still takes part if an unlock was stored earlier: with
            // UnlockLevel 10 at stage 7, only a nonzero flag activates it.
            used.active = store.getInt(unlockKey(kind), 0) != 0;
        }
        objectsUsed_.push_back(std::move(used));
    }
}

// ---- unlocking --------------------------------------------------------------------------------

void RacingUtilityController::CheckUnlock() {
    const GameState* game = GameState::Instance();
    if (game == nullptr || !game->postGameSuccess) {
        return;
    }
    const int stage = KeyValueStore::instance().getInt("level", 0);
    // Every kind of the records, in their order: the population's own list has lost the item boxes by
    // now (they stay off the secondary tracks), and they must unlock like the rest.
    for (const auto& [kind, data] : objectDatas_) {
        // Equality, not at least, keeps kinds from earlier stages from being announced again.
        if (stage == data.UnlockLevel) {
            UnlockUtility(kind, data.useUnlockPopup);
        }
    }
}

// Writes the stored flag and leaves objectsUsed_ alone, so an unlock made after a race reaches the
// population when loadKinds next runs.
bool RacingUtilityController::UnlockUtility(ObjectEnum utilityToUnlock, bool usePopup) {
    KeyValueStore::instance().setInt(unlockKey(utilityToUnlock), 1);
    if (usePopup) {
        UnlockObjectPopup* popup = UnlockObjectPopup::Instance.get();
        const ObjectData* data = objectDatas_.find(utilityToUnlock);
        // A scene without the popup still records the unlock; the popup only announces it.
        if (popup != nullptr && data != nullptr) {
            popup->OpenObjectPopup(*data);
        }
    }
    return true;
}

// ---- finish collectibles ----------------------------------------------------------------------

void RacingUtilityController::SpawnFinishCollectibles() {
    const IFinishGlider* glider = IFinishGlider::Instance();
    // The trail heads for the middle of the landing area. The lane's parent sits at the foot of the
    // ramp, behind a kart that has already left the lip, so aiming at it would lay the trail backwards.
    const SceneObject* lane = landingTarget.get() != nullptr ? landingTarget.get() : landingLaneParent.get();
    if (glider == nullptr || lane == nullptr || !collectible || flyingCoinsSetCount <= 0) {
        return;
    }
    const Vec3 from = glider->GliderBodyPosition();
    const Vec3 to = lane->node().position();
    // Height is left out, so the yaw depends on the horizontal direction alone.
    const Vec3 heading(to.x - from.x, 0.0f, to.z - from.z);
    // The arguments are x then z because yaw is measured from the forward z axis: a heading of (0,
    // 0, 1) gives 0 and (1, 0, 0) gives 90 degrees.
    const float yaw = std::atan2(heading.x, heading.z) * mathf::kRadToDeg;
    const Quat turn = Quat::angleAxis(yaw, Vec3::up());
    // The slope comes from the glider's sink and forward values, so the trail follows the glide
    // rather than the straight line to the lane. Only its length is taken from that straight line.
    const Vec3 direction = turn.rotate(Vec3(0.0f, -glider->GlidingFinishGravity(),
                                            kFinishGlideForwardShare * glider->FlyingAcceleration()))
                               .normalized();
    const float distance = (to - from).length();
    // A lane directly above or below the glider gives a zero heading, which has no direction to
    // look along; the yaw turn stands in.
    const Quat facing = heading.lengthSquared() > 0.0f ? Quat::lookRotation(heading) : turn;

    Random& random = Random::global();
    for (int j = 0; j < flyingCoinsSetCount; ++j) {
        // The division is by the count, not the count less one, so the end of the stretch is not
        // reached: 5 copies get shares 0.3, 0.39, 0.48, 0.57 and 0.66.
        const float share =
            static_cast<float>(j) / static_cast<float>(flyingCoinsSetCount) * kFinishTrailSpan +
            kFinishTrailStart;
        // Prepared copies are used first. An index past the prepared list, or a copy that has
        // since been destroyed, falls back to instantiating a new one.
        SceneObject* made = static_cast<size_t>(j) < finishTrail_.size()
                                ? finishTrail_[static_cast<size_t>(j)].get()
                                : nullptr;
        if (made != nullptr) {
            made->setActive(true);
        }
        SceneObject& copy = made != nullptr ? *made : scene().instantiate(collectible, nullptr);
        if (Collectible* pickUp = copy.getComponent<Collectible>()) {
            pickUp->isFinish = true; // paid into the air coins that the landing multiplies
        }
        copy.node().setPositionAndRotation(from + direction * (distance * share), facing);
        // The smaller of the two extents wins: with an offset of 3 and a maximum of 2, a draw of
        // 2.6 becomes 2. The maximum must not be negative, because std::clamp needs its low bound
        // no higher than its high one.
        const float sideways = std::clamp(random.range(-collectibeOffset.x, collectibeOffset.x),
                                          -collectibeMaxOffset.x, collectibeMaxOffset.x);
        // Reads the node's right axis, so it has to follow the call that sets the facing.
        copy.node().setPosition(copy.node().position() + copy.node().right() * sideways);
    }
}

// Creates the trail inactive ahead of time, so that the start of the glide only has to activate
// and move the copies.
void RacingUtilityController::prepareFinishCollectibles() {
    finishTrail_.clear();
    if (!collectible || IFinishGlider::Instance() == nullptr) {
        return;
    }
    // A negative count would turn into a huge size_t without the max.
    finishTrail_.reserve(static_cast<size_t>(std::max(flyingCoinsSetCount, 0)));
    for (int j = 0; j < flyingCoinsSetCount; ++j) {
        finishTrail_.emplace_back(&scene().instantiate(collectible, nullptr, InstantiateOptions::inactive()));
    }
}

// ---- population -------------------------------------------------------------------------------

std::optional<int> RacingUtilityController::GetUtilityIndex(float maxDst) {
    // An empty result means that no slot could be had; callers then stop placing that kind.
    return slots_.take(maxDst, Random::global());
}

void RacingUtilityController::warnOutOfSlots(std::optional<ObjectEnum> kind, int wanted, int placed) {
    const std::string what = kind ? std::string(UtilityObject::name(*kind)) : std::string("jump pads");
    Log::warning("RacingUtilityController: no free slot left for " + what + ": placed " +
                 std::to_string(placed) + " of " + std::to_string(wanted) + " on " +
                 std::to_string(slots_.slotCount()) + " slots");
}

void RacingUtilityController::onBegin() {
    // Hooked up before the track checks, so their early returns do not cost the race its finish
    // trail.
    if (IFinishGlider* glider = IFinishGlider::Instance()) {
        Ref<RacingUtilityController> self(this);
        glider->FinishGlideStarted().add([self](float /*slope*/) {
            if (RacingUtilityController* live = self.get()) {
                live->SpawnFinishCollectibles();
            }
        });
        prepareFinishCollectibles();
    }
    const LevelController* levels = LevelController::Instance();
    SplinePath* mainTrack = levels != nullptr ? levels->TrackSpline() : nullptr;
    if (mainTrack == nullptr) {
        Log::error("RacingUtilityController: no main track to populate");
        return;
    }

    trackLength = mainTrack->length(0.0, 1.0);
    // Written as a negation so that a NaN length is rejected along with zero and negative ones.
    if (!(trackLength > 0.0f)) {
        // Every percent below divides by the length.
        Log::error("RacingUtilityController: the main track has no length; nothing is laid out");
        return;
    }
    // Jump pads get slots on top of utilityCount: 20 utilities and 4 pads on a track of 1200 units
    // make 24 slots, 50 units apart.
    const int slotTotal = utilityCount + jumpPadCount;
    spacing_ = slotTotal > 0 ? trackLength / static_cast<float>(slotTotal) : 0.0f;
    slots_.reset(slotTotal);
    const bool withAI = improvedAI();

    const std::vector<Template> jumpPads{jumpPad};
    // Pads go first, while every slot is still free, because jumpPadTrackPosition restricts them
    // and the other kinds pass the full 1.0.
    for (int i = 0; i < jumpPadCount && jumpPad; ++i) {
        if (!placeUtility(*mainTrack, jumpPads, jumpPadTrackPosition, withAI, std::nullopt)) {
            warnOutOfSlots(std::nullopt, jumpPadCount, i);
            break;
        }
    }

    // Mix takes an absolute number off the top, whether or not it is active, and the others share
    // the rest. With utilityCount 20 and Mix at 4, 16 remain, and a share of 0.3 gives 4.8, cut to
    // 4.
    const ObjectData* mix = objectDatas_.find(ObjectEnum::Mix);
    const int remaining =
        utilityCount - static_cast<int>(std::trunc(mix != nullptr ? mix->utilityDistribution : 0.0f));

    for (const ObjectUsed& used : objectsUsed_) {
        const ObjectData* data = objectDatas_.find(used.GetLink());
        if (!used.active || data == nullptr) {
            continue;
        }
        const float d = data->utilityDistribution;
        const int count = used.GetLink() == ObjectEnum::Mix
                              ? static_cast<int>(std::trunc(d))
                              : static_cast<int>(std::trunc(d * static_cast<float>(remaining)));
        // Drawing a template from an empty list would index past its end, so the kind is skipped
        // before any slot is taken.
        if (count > 0 && used.templates.empty()) {
            Log::warning(std::string("RacingUtilityController: the kind ") +
                         std::string(UtilityObject::name(used.GetLink())) + " has no templates");
            continue;
        }
        // Of the kinds marked customInstantiate, only Coins has a routine here; any other places
        // nothing.
        if (data->customInstantiate) {
            if (used.GetLink() == ObjectEnum::Coins) {
                placeCoinRows(*mainTrack, count, used.templates);
            }
            continue;
        }
        for (int i = 0; i < count; ++i) {
            // Kinds on the main track register their AI instances regardless of the A/B test,
            // unlike jump pads and secondary tracks.
            if (!placeUtility(*mainTrack, used.templates, 1.0f, true, used.GetLink())) {
                warnOutOfSlots(used.GetLink(), count, i);
                break;
            }
        }
    }

    // Item boxes stay on the main track: a branch is too short to be worth an item.
    std::erase_if(objectsUsed_, [](const ObjectUsed& used) { return used.GetLink() == ObjectEnum::Items; });

    // Iterating over a copy keeps the loop valid if a track is registered while it runs.
    const std::vector<Ref<SplinePath>> tracks = secondaryTracks_;
    for (const Ref<SplinePath>& track : tracks) {
        if (SplinePath* secondary = track.get()) {
            populateSecondaryTrack(*secondary);
        }
    }

    placeFinishAndMeasure(*mainTrack);
    // Not reached by the early returns above, so it marks a population that ran to its end.
    populated_ = true;
}

// Returns false, with nothing instantiated, only when no slot is available. The templates must not
// be empty.
bool RacingUtilityController::placeUtility(SplinePath& track, const std::vector<Template>& templates,
                                           float maxDst, bool withAI, std::optional<ObjectEnum> kind) {
    const std::optional<int> slot = GetUtilityIndex(maxDst);
    if (!slot) {
        return false;
    }
    Random& random = Random::global();
    const float jitter = random.range(-latitude, latitude);
    // The jump pad is a lone template, used as it is; a kind's templates are drawn from.
    const Template& recipe =
        !kind ? templates.front()
              : templates[static_cast<size_t>(random.range(0, static_cast<int>(templates.size())))];
    // Slot and jitter are in world units until this line turns them into a percent. On a 1000 unit
    // track with spacing 50, slot 4 and jitter 10 give 210, which a percentRemap of 0.1 to 0.9
    // turns into 0.268.
    const float percent = Remap(spacing_ * static_cast<float>(*slot) + jitter, 0.0f, trackLength,
                                percentRemap.x, percentRemap.y);

    placeCopy(recipe, track, percent, withAI, kind, *slot);
    return true;
}

// A negative slot means the copy was placed without one, as on secondary tracks, and the record's
// flag is derived from that.
void RacingUtilityController::placeCopy(const Template& recipe, SplinePath& track, float percent, bool withAI,
                                        std::optional<ObjectEnum> kind, int slot) {
    SceneObject& copy = scene().instantiate(recipe, &node());
    copy.node().setLocalScale(copy.node().localScale() * kPlacedScale);
    // Each utility waits on the centre line at its percent and lays itself out when the mesh reports a
    // build, after the first frame.
    for (RacingUtility* utility : copy.getComponentsInChildren<RacingUtility>(true)) {
        // Spline and percent have to be set before PlaceOnCentreLine, which reads both and does
        // nothing without a spline.
        utility->targetSpline = Ref<SplinePath>(&track);
        utility->trackPercent = percent;
        utility->PlaceOnCentreLine();
    }
    if (withAI) {
        registerAI(copy, track, percent);
    }
    placed_.push_back(
        PlacedUtility{Ref<SceneObject>(&copy), kind, Ref<SplinePath>(&track), percent, slot >= 0, slot});
}

void RacingUtilityController::registerAI(SceneObject& copy, SplinePath& track, float percent) {
    if (RacingUtilityAIInstance* instance = copy.getComponentInChildren<RacingUtilityAIInstance>(true)) {
        instance->trackDistance = percent;
        AddAIInstance(track, *instance);
    }
}

void RacingUtilityController::placeCoinRows(SplinePath& track, int rows,
                                            const std::vector<Template>& templates) {
    Random& random = Random::global();
    // Coin spacing is converted once, from the start of the track, into a percent step that the
    // whole row uses.
    const float step = static_cast<float>(track.travel(0.0, coinSpacing));
    for (int row = 0; row < rows; ++row) {
        const std::optional<int> slot = GetUtilityIndex(1.0f);
        if (!slot) {
            warnOutOfSlots(ObjectEnum::Coins, rows, row);
            return;
        }
        const float jitter = random.range(-latitude, latitude);
        const Template& recipe =
            templates[static_cast<size_t>(random.range(0, static_cast<int>(templates.size())))];

        SceneObject& copy = scene().instantiate(recipe);
        copy.node().setLocalScale(copy.node().localScale() * kPlacedScale);
        const std::vector<SceneNode*> coins = copy.node().children();
        const int m = static_cast<int>(coins.size());
        // The row begins half its span before the centre. Where percent and distance run evenly, 5
        // coins 2 units apart span 10 units and sit at -5, -3, -1, 1 and 3.
        const float span = static_cast<float>(track.travel(0.0, coinSpacing * static_cast<float>(m)));
        const float centre = Remap(spacing_ * static_cast<float>(*slot) + jitter, 0.0f, trackLength,
                                   percentRemap.x, percentRemap.y);
        for (int i = 0; i < m; ++i) {
            SceneNode& coin = *coins[static_cast<size_t>(i)];
            const Vec3 authored = coin.localPosition();
            const PathSample sample = track.evaluate(centre + step * static_cast<float>(i) - span * 0.5f);
            // Only the authored height and sideways offset are used; the place along the track
            // comes from the coin's index, so the authored z has no effect.
            coin.setPosition(sample.position + Vec3::up() * authored.y + sample.right * authored.x);
        }
        placed_.push_back(PlacedUtility{Ref<SceneObject>(&copy), ObjectEnum::Coins, Ref<SplinePath>(&track),
                                        centre, true, *slot});
    }
}

void RacingUtilityController::populateSecondaryTrack(SplinePath& track) {
    if (secondaryTrackSpacing <= 0.0f) {
        return;
    }
    // Whole spacings only: a track of 100 units with a spacing of 30 has room for 3.
    const int room = static_cast<int>(std::trunc(track.length(0.0, 1.0) / secondaryTrackSpacing));
    if (room <= 0) {
        return;
    }
    // These pointers lead into objectsUsed_, which must not change while they are in use.
    std::vector<const ObjectUsed*> candidates;
    for (const ObjectUsed& used : objectsUsed_) {
        const ObjectData* data = objectDatas_.find(used.GetLink());
        if (used.active && data != nullptr && !data->customInstantiate && !used.templates.empty()) {
            candidates.push_back(&used);
        }
    }
    if (candidates.empty()) {
        return;
    }
    Random& random = Random::global();
    const bool withAI = improvedAI();
    for (int i = 0; i < room; ++i) {
        // Each candidate kind is equally likely here; utilityDistribution plays no part on
        // secondary tracks.
        const ObjectUsed& used =
            *candidates[static_cast<size_t>(random.range(0, static_cast<int>(candidates.size())))];
        // Both ends of the stretch are used, so 3 utilities land at 0.15, 0.425 and 0.70. A lone
        // one is handled apart because room - 1 would be a zero divisor.
        const float percent = room == 1
                                  ? kSecondaryLonePercent
                                  : static_cast<float>(i) / static_cast<float>(room - 1) * kSecondarySpan +
                                        kSecondaryFirstPercent;
        const Template& recipe =
            used.templates[static_cast<size_t>(random.range(0, static_cast<int>(used.templates.size())))];
        placeCopy(recipe, track, percent, withAI, used.GetLink(), -1);
    }
}

void RacingUtilityController::placeFinishAndMeasure(SplinePath& mainTrack) {
    if (PathMarker* marker = finish.get()) {
        marker->path = Ref<SplinePath>(&mainTrack);
        marker->rebuildImmediate();
        // Taken after the rebuild, so the yaw belongs to the marker's new place on the path;
        // dropping pitch and roll keeps the finish level on a slope.
        const float yaw = marker->node().localEulerAngles().y;
        marker->node().setLocalEulerAngles(Vec3(0.0f, yaw, 0.0f));
    }
    const Vec3 end = mainTrack.evaluatePosition(1.0);
    const SceneObject* target = landingTarget.get();
    // Without a landing target the track's end stands in, which makes the extra distance 0 and the
    // length ratio 1. A 1000 unit track with a target 200 units past its end gives 1.2.
    const Vec3 targetPosition = target != nullptr ? target->node().position() : end;
    distanceToLandingTarget = Vec3::distance(end, targetPosition);
    totalTrackLength = trackLength + distanceToLandingTarget;
    totalTrackLengthPercent = trackLength > 0.0f ? totalTrackLength / trackLength : 1.0f;
    landingTargetXZ = Vec2(targetPosition.x, targetPosition.z);
}

} // namespace kr
