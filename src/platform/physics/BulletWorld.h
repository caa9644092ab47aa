#pragma once

// The Bullet objects behind PhysicsWorld, in the order they must be built and torn down. Internal to
// the physics library.

#include "platform/physics/CapsuleTriangleAlgorithm.h"
#include "platform/physics/ConvexMeshAlgorithm.h"

#include <btBulletDynamicsCommon.h>

namespace kr {

// Bullet's pair filter, replaced: layer group/mask as usual, plus "no pair without a body" (two static
// things never pair, so a trigger lying on the track costs nothing) and "a body never pairs with
// itself" (its own triggers and meshes). The owner is the body serial kept in user index 2.
class PhysicsPairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Triggers (and shapeless bodies) get exact overlap tests of their own after the step, and static or
// kinematic things never push each other, so the step's narrow phase skips those pairs. This is done in
// the near callback, not in needsCollision: Bullet's box and sphere algorithms ask needsCollision
// before they make a manifold, and the trigger tests need those algorithms to work.
class PhysicsDispatcher final : public btCollisionDispatcher {
public:
    explicit PhysicsDispatcher(btCollisionConfiguration* configuration);
};

class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    btDiscreteDynamicsWorld& world() { return world_; }
    const btDiscreteDynamicsWorld& world() const { return world_; }
    PhysicsDispatcher& dispatcher() { return dispatcher_; }
    btDbvtBroadphase& broadphase() { return broadphase_; }
    const btDbvtBroadphase& broadphase() const { return broadphase_; }

private:
    btDefaultCollisionConfiguration configuration_;
    CapsuleTriangleAlgorithm::CreateFunc capsuleTriangle_;
    ConvexMeshAlgorithm::CreateFunc convexMesh_;
    PhysicsDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    PhysicsPairFilter filter_;
    btDiscreteDynamicsWorld world_;
};

} // namespace kr
