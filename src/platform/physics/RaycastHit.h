#pragma once

#include "platform/math/Vec3.h"

namespace kr {

class Collider;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;           // unit surface normal, facing the ray
    float distance = 0.0f; // from the ray's origin
    Collider* collider = nullptr;
};

} // namespace kr
