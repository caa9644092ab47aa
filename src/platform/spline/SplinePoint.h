#pragma once

#include "platform/math/Vec3.h"

namespace kr {

// One authored control point of a path, in the local space of the path's node.
struct SplinePoint {
    Vec3 position;
    float size = 1.0f;        // track width scale at this point (world units before the width factor)
    Vec3 normal = Vec3::up(); // the path's up here; a zero normal means world up
};

} // namespace kr
