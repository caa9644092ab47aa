#include "platform/physics/BulletWorld.h"

#include "platform/physics/BulletMemoryPool.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

namespace kr {
namespace {

bool isMeshTriangle(const btCollisionObjectWrapper* wrap) {
    return wrap->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
           wrap->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// A box sliding over a triangle mesh also touches the edges between neighbouring triangles, and the
// contact normals there point sideways or up and launch it. Bullet's edge info bends those normals back
// to the face normal. Convex-versus-mesh manifolds always have the mesh as their second body.
bool adjustInternalEdges(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int /*partId0*/,
                         int /*index0*/, const btCollisionObjectWrapper* wrap1, int partId1, int index1) {
    if (isMeshTriangle(wrap1)) {
        btAdjustInternalEdgeContacts(point, wrap1, wrap0, partId1, index1);
    }
    return false;
}

void skipPairsWithoutResponse(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                              const btDispatcherInfo& info) {
    const auto* body0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* body1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (((body0->getCollisionFlags() | body1->getCollisionFlags()) &
         btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0) {
        return;
    }
    if (body0->isStaticOrKinematicObject() && body1->isStaticOrKinematicObject()) {
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

} // namespace

bool PhysicsPairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
        return false;
    }
    const int owner0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject)->getUserIndex2();
    const int owner1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject)->getUserIndex2();
    return (owner0 != 0 || owner1 != 0) && owner0 != owner1;
}

PhysicsDispatcher::PhysicsDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    setNearCallback(&skipPairsWithoutResponse);
}

BulletWorld::BulletWorld()
    : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    // Asked here so that every program with a world links the pool, which becomes Bullet's
    // allocator as the program starts.
    static_cast<void>(BulletMemoryPool::installed());
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    // Karts' capsules on the track's triangles in closed form instead of by GJK.
    capsuleTriangle_.fallback =
        configuration_.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE);
    dispatcher_.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE,
                                            &capsuleTriangle_);
    // Karts' capsules and flanks against the track: triangles from the mesh's grid, not its tree.
    convexMesh_.bullet = configuration_.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE,
                                                                        TRIANGLE_MESH_SHAPE_PROXYTYPE);
    convexMesh_.capsuleTriangle = capsuleTriangle_.fallback;
    for (const int convex : {CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE}) {
        dispatcher_.registerCollisionCreateFunc(convex, TRIANGLE_MESH_SHAPE_PROXYTYPE, &convexMesh_);
    }
    // Refreshing every static AABB each step moves them all back into the broadphase's dynamic tree and
    // costs more than the rest of the step; the physics world updates the ones that move.
    world_.setForceUpdateAllAabbs(false);
    gContactAddedCallback = &adjustInternalEdges;
    // Push overlapping bodies apart by position only. Bullet's default turns shallow overlaps into
    // velocity, which keeps a kart drifting away from a wall it has already left.
    world_.getSolverInfo().m_splitImpulse = 1;
    world_.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
}

BulletWorld::~BulletWorld() {
    // Anything still in the world belongs to components, which remove themselves; the callbacks are ours.
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

} // namespace kr
