#pragma once

#include "track/AIWaypoint.h"

#include <cstddef>
#include <vector>

namespace kr {

// A short run of waypoints around one utility: one of the lines an opponent may pick through it.
struct AIPath {
    std::vector<AIWaypoint> waypoints;

    AIWaypoint& operator[](size_t i) { return waypoints[i]; }
    const AIWaypoint& operator[](size_t i) const { return waypoints[i]; }
};

} // namespace kr
