/*
 * Lays a utility out in two stages: a provisional pose on the centre line, then the full placement
 * each time the main track's mesh reports a build. The full placement mirrors, positions, spins,
 * converts the AI waypoints and grounds, in that order, and later steps work on the transform that
 * earlier ones left.
 */
#include "track/RacingUtility.h"

#include "core/ABTestManager.h"
#include "core/LevelController.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/TrackMesh.h"
#include "track/RacingUtilityAIInstance.h"
#include "track/SurfaceRaycast.h"

namespace kr {
namespace {

bool improvedAI() {
    const ABTestManager* ab = ABTestManager::Instance();
    return ab != nullptr && ab->ImprovedAI();
}

// Casts from 50 units above the node, so a node somewhat below the surface still finds it; a miss
// leaves the pose untouched.
void groundOnTrack(SceneNode& node) {
    const Vec3 origin = node.position() + Vec3::up() * RacingUtility::kGroundingRayHeight;
    const auto hit = SurfaceRaycast::castDown(node.object().scene(), origin, SurfaceRaycast::trackMask());
    if (!hit) {
        return;
    }
    // Read before the rotation changes: the heading is kept while the up side tilts to the surface
    // normal.
    const Vec3 forward = node.forward();
    node.setPosition(hit->point);
    node.setRotation(Quat::lookRotation(forward, hit->normal));
}

} // namespace

void RacingUtility::onCreate() {
    const LevelController* levels = LevelController::Instance();
    SplinePath* mainTrack = levels != nullptr ? levels->TrackSpline() : nullptr;
    if (mainTrack == nullptr) {
        return;
    }
    TrackMesh* mesh = mainTrack->object().getComponentInChildren<TrackMesh>(true);
    if (mesh == nullptr) {
        return;
    }
    // The mesh outlives no race, but a utility may go first (a crate bursts): the callback checks.
    Ref<RacingUtility> self(this);
    // The main track's mesh is the trigger even for a utility whose targetSpline is a secondary
    // track.
    mesh->onMeshBuilt.add([self] {
        if (RacingUtility* live = self.get()) {
            live->RaycastPlacement();
        }
    });
}

void RacingUtility::PlaceOnCentreLine() {
    const SplinePath* path = targetSpline.get();
    if (!positioning || path == nullptr) {
        return;
    }
    const PathSample sample = path->evaluate(trackPercent);
    node().setPositionAndRotation(sample.position + defaultOffset,
                                  Quat::lookRotation(sample.forward, sample.up));
}

void RacingUtility::RaycastPlacement() {
    Random& random = Random::global();
    SceneNode& n = node();

    // The draw happens only with flipX set. It negates the current scale, so a later build may
    // turn a mirrored utility back.
    if (flipX && random.value() > 0.5f) {
        Vec3 scale = n.localScale();
        scale.x = -scale.x;
        n.setLocalScale(scale);
    }

    if (positioning) {
        if (!targetSpline) {
            const LevelController* levels = LevelController::Instance();
            targetSpline = Ref<SplinePath>(levels != nullptr ? levels->TrackSpline() : nullptr);
        }
        if (const SplinePath* path = targetSpline.get()) {
            const PathSample sample = path->evaluate(trackPercent);
            const float h = random.range(horizontalOffset.x, horizontalOffset.y);
            const float v = random.range(verticalOffset.x, verticalOffset.y);
            const Vec3 position = sample.position + sample.right * h + sample.up * v + defaultOffset;
            n.setPositionAndRotation(position, Quat::lookRotation(sample.forward, sample.up));
        }
    }

    if (randomizeRotation) {
        // The integer range excludes its upper end, giving 0 to 359 degrees, turned about the
        // node's own up axis.
        const int degrees = random.range(0, 360);
        n.setRotation(n.rotation() * Quat::angleAxis(static_cast<float>(degrees), Vec3::up()));
    }

    if (RacingUtilityAIInstance* ai = n.object().getComponent<RacingUtilityAIInstance>();
        ai != nullptr && improvedAI()) {
        // Comes after the spin, because the waypoints are transformed by the node's pose, and
        // before the drop onto the surface.
        ai->Apply(n.localScale().x, targetSpline.get());
    }

    if (raycastGrounding) {
        if (childGrounding) {
            for (SceneNode* child : n.children()) {
                groundOnTrack(*child);
            }
        } else {
            groundOnTrack(n);
        }
    }
}

} // namespace kr
