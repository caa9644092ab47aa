#include "platform/core/Log.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderMath.h"
#include "platform/physics/DebugDraw.h"
#include "platform/physics/MeshShape.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kr {
namespace {

Collider* rayCollider(const btCollisionWorld::LocalRayResult& result) {
    const btCollisionObject* object = result.m_collisionObject;
    switch (static_cast<bullet::ObjectKind>(object->getUserIndex())) {
    case bullet::ObjectKind::Collider:
        return static_cast<Collider*>(object->getUserPointer());
    case bullet::ObjectKind::Body: {
        // Bullet reports the compound child's index as the "triangle index" of a convex child.
        if (result.m_localShapeInfo == nullptr) {
            return nullptr;
        }
        const int index = result.m_localShapeInfo->m_triangleIndex;
        const auto& children = static_cast<PhysicsBody*>(object->getUserPointer())->colliders();
        return index >= 0 && static_cast<size_t>(index) < children.size()
                   ? children[static_cast<size_t>(index)]
                   : nullptr;
    }
    case bullet::ObjectKind::None:
        break;
    }
    return nullptr;
}

// Hands a mesh triangle's hit on as Bullet's own bridge from a mesh's triangles to a world's ray does.
struct MeshRayBridge final : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback& result;
    const btCollisionObject& object;

    MeshRayBridge(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& r,
                  const btCollisionObject& o)
        : btTriangleRaycastCallback(from, to, r.m_flags), result(r), object(o) {
        m_hitFraction = r.m_closestHitFraction;
    }

    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId,
                       int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = partId;
        shapeInfo.m_triangleIndex = triangleIndex;
        const btVector3 hitNormalWorld = object.getWorldTransform().getBasis() * hitNormalLocal;
        btCollisionWorld::LocalRayResult rayResult(&object, &shapeInfo, hitNormalWorld, hitFraction);
        return result.addSingleResult(rayResult, true);
    }
};

struct ClosestHit final : btCollisionWorld::RayResultCallback {
    uint32_t layerMask = ~0u;
    bool hitTriggers = false;
    Vec3 origin;
    btVector3 from{0, 0, 0}; // the ray as Bullet is given it
    btVector3 to{0, 0, 0};
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        switch (static_cast<bullet::ObjectKind>(object->getUserIndex())) {
        case bullet::ObjectKind::Collider: {
            const auto* c = static_cast<const Collider*>(object->getUserPointer());
            return (hitTriggers || !c->isTrigger()) &&
                   (PhysicsLayers::maskOf(c->object().layer()) & layerMask) != 0 && !castOnGrid(*object);
        }
        case bullet::ObjectKind::Body:
            return mayHitBody(*static_cast<const PhysicsBody*>(object->getUserPointer()));
        case bullet::ObjectKind::None:
            break;
        }
        return false;
    }

    // Layers of a body's colliders can differ, so each child is checked again when it is hit. A body
    // with no child the ray could report is left out before Bullet casts against its shapes, which
    // costs more than the rest of a short ray: a kart's own capsule around a ray cast from its centre,
    // or every kart under a ray that looks for the track.
    bool mayHitBody(const PhysicsBody& body) const {
        for (const Collider* child : body.colliders()) {
            if ((PhysicsLayers::maskOf(child->object().layer()) & layerMask) != 0 &&
                !child->containsPoint(origin)) {
                return true;
            }
        }
        return false;
    }

    // A mesh with a grid of its triangles is cast against here, where Bullet would cast against it
    // next, so hits of several objects meet the closest-so-far in Bullet's order; true when it was,
    // and Bullet need not. The tree's walk descends the whole track for a ray that crosses a square.
    bool castOnGrid(const btCollisionObject& object) const {
        if (object.getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            return false;
        }
        const auto* mesh = dynamic_cast<const MeshShape*>(object.getCollisionShape());
        if (mesh == nullptr || mesh->grid().empty()) {
            return false;
        }
        // As Bullet takes the ray into the mesh's space.
        const btTransform worldToMesh = object.getWorldTransform().inverse();
        const btVector3 fromLocal = worldToMesh * from;
        const btVector3 toLocal = worldToMesh * to;
        // Bullet asks this callback before each object, but the answer adds hits to it.
        auto& self = const_cast<ClosestHit&>(*this);
        MeshRayBridge bridge(fromLocal, toLocal, self, object);
        thread_local std::vector<uint32_t> scratch; // kept from ray to ray
        return mesh->grid().castRay(*mesh, fromLocal, toLocal, bridge, scratch);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        Collider* hit = rayCollider(result);
        if (hit == nullptr || result.m_hitFraction >= m_closestHitFraction) {
            return m_closestHitFraction;
        }
        if ((PhysicsLayers::maskOf(hit->object().layer()) & layerMask) == 0 ||
            (!hitTriggers && hit->isTrigger()) || hit->containsPoint(origin)) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        collider = hit;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

// Clips origin + t × direction, t in [tMin, tMax], to a box. False when it misses the box.
bool clipToBox(const Vec3& origin, const Vec3& direction, const Vec3& boxMin, const Vec3& boxMax, float& tMin,
               float& tMax) {
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = direction[axis];
        if (std::fabs(d) < 1e-12f) {
            if (o < boxMin[axis] || o > boxMax[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (boxMin[axis] - o) / d;
        float t1 = (boxMax[axis] - o) / d;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) const {
    if (!collidermath::isFinite(origin) || !collidermath::isFinite(direction) || std::isnan(maxDistance) ||
        maxDistance < 0.0f) {
        Log::error("PhysicsWorld::raycast: origin and direction must be finite and the length non-negative");
        return std::nullopt;
    }
    const Vec3 unit = direction.normalized();
    if (unit.lengthSquared() == 0.0f) {
        Log::error("PhysicsWorld::raycast: the direction is zero");
        return std::nullopt;
    }
    const float length = std::isinf(maxDistance) ? Unlimited : maxDistance;

    // Bullet works with the two end points; a ray of astronomical length would turn the hit fraction
    // into noise, so only the part inside the world's bounds is cast.
    btVector3 worldMin;
    btVector3 worldMax;
    bullet_->broadphase().getBroadphaseAabb(worldMin, worldMax);
    const Vec3 pad{1.0f, 1.0f, 1.0f};
    float tEnter = 0.0f;
    float tExit = length;
    const bool crosses = length > 0.0f && bullet_->world().getNumCollisionObjects() > 0 &&
                         clipToBox(origin, unit, bullet::fromBt(worldMin) - pad,
                                   bullet::fromBt(worldMax) + pad, tEnter, tExit);
    std::optional<RaycastHit> found;
    if (crosses) {
        const btVector3 from = bullet::toBt(origin + unit * tEnter);
        const btVector3 to = bullet::toBt(origin + unit * tExit);
        MeshShape::finishBuilds(); // Bullet's ray walk reads a mesh's tree directly
        ClosestHit callback;
        callback.layerMask = layerMask;
        callback.hitTriggers = hitTriggers;
        callback.origin = origin;
        callback.from = from;
        callback.to = to;
        bullet_->world().rayTest(from, to, callback);
        if (callback.collider != nullptr) {
            RaycastHit hit;
            hit.point = bullet::fromBt(from.lerp(to, callback.m_closestHitFraction));
            hit.distance = tEnter + (tExit - tEnter) * callback.m_closestHitFraction;
            Vec3 normal = bullet::fromBt(callback.normal).normalized();
            if (Vec3::dot(normal, unit) > 0.0f) {
                normal = -normal; // the far side of a double-sided triangle
            }
            hit.normal = normal;
            hit.collider = callback.collider;
            found = hit;
        }
    }
#if KR_DEBUG_DRAW
    if (debugDraw_ != nullptr) {
        static constexpr Color kMissColor{0.9f, 0.9f, 0.2f, 1.0f};
        static constexpr Color kHitColor{0.9f, 0.2f, 0.2f, 1.0f};
        const Vec3 end = found ? found->point : origin + unit * (crosses ? tExit : std::min(length, 1000.0f));
        debugDraw_->line(origin, end, found ? kHitColor : kMissColor);
    }
#endif
    return found;
}

} // namespace kr
