/*
 * Converts waypoints from the node's local space to world points, scaled sizes and track percents,
 * always starting from a snapshot of the authored paths.
 */
#include "track/RacingUtilityAIInstance.h"

#include "core/LevelController.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"

namespace kr {

void RacingUtilityAIInstance::Apply(float scale, const SplinePath* track) {
    // Only before the first conversion does waypointPaths still hold authored values.
    if (!authored_) {
        authored_ = waypointPaths;
    }
    if (track == nullptr) {
        const LevelController* levels = LevelController::Instance();
        track = levels != nullptr ? levels->TrackSpline() : nullptr;
    }
    waypointPaths = *authored_;
    const SceneNode& n = node();
    for (AIPath& path : waypointPaths) {
        for (AIWaypoint& waypoint : path.waypoints) {
            waypoint.position = n.transformPoint(waypoint.position);
            // Projection needs the world position just computed; without a track the percent is 0.
            waypoint.trackPercent =
                track != nullptr ? track->project(waypoint.position, 0.0, 1.0).percent : 0.0;
            waypoint.size *= scale;
        }
    }
}

} // namespace kr
