#pragma once

#include "platform/math/Vec3.h"

namespace kr {

// One waypoint of one opponent's own path, rolled at game start from a utility's authored point.
struct AIWaypointInstance {
    Vec3 position;             // world point the kart steers toward
    double trackPercent = 0.0; // of the authored point, along the spline it is listed under
};

} // namespace kr
