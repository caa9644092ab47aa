#pragma once

// Conversions between our maths types and Bullet's, and the placement stamp the world uses to tell
// whether code moved a node. Only the physics sources include this; Bullet stays out of public headers.

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/SceneNode.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <cstdint>

namespace kr::bullet {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform toBt(const Vec3& position, const Quat& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

// What a btCollisionObject's user pointer points at.
enum class ObjectKind : int { None = 0, Collider = 1, Body = 2 };

// A hash of every (node, version) pair from `node` up to, but not including, `stopAt` (or the root).
// It changes when any of those nodes is moved, rotated, scaled or re-parented, so a moved parent
// counts as a move of everything under it.
inline uint64_t placementStamp(const SceneNode& node, const SceneNode* stopAt = nullptr) {
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash = 1469598103934665603ull;
    for (const SceneNode* n = &node; n != nullptr && n != stopAt; n = n->parent()) {
        hash = (hash ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(n))) * kPrime;
        hash = (hash ^ n->version()) * kPrime;
    }
    return hash;
}

inline Vec3 absScale(const Vec3& s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

} // namespace kr::bullet
