#pragma once

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace kr {

// A point of a path with its frame. forward, up and right are unit length and orthogonal;
// right = cross(up, forward), which in our left-handed world points to the right of travel.
struct PathSample {
    Vec3 position;
    Vec3 forward = Vec3::forward(); // toward increasing percent
    Vec3 up = Vec3::up();
    Vec3 right = Vec3::right();
    Quat rotation; // looks along forward with up as its up axis
    float size = 1.0f;
    double percent = 0.0;
};

} // namespace kr
