#pragma once

#include "platform/math/Vec3.h"
#include "track/AIWaypointType.h"

namespace kr {

// One authored point of an opponent path, serialized with its utility template.
struct AIWaypoint {
    AIWaypointType type = AIWaypointType::Slow;
    Vec3 position;             // the utility's local space as authored; world space once placed
    float size = 0.0f;         // width of the sideways scatter around the point, units
    double trackPercent = 0.0; // where the point lies along its track, filled in at placement
};

} // namespace kr
