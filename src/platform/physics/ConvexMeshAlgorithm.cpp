#include "platform/physics/ConvexMeshAlgorithm.h"

#include "platform/physics/CapsuleTriangleAlgorithm.h"
#include "platform/physics/MeshShape.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <new>

namespace kr {
namespace {

// Bullet's skip test, step for step as its convex-triangle pass writes it: whether the convex lies
// more than `threshold` beyond the triangle's plane on either side.
bool separatedAsBulletSays(const btVector3* triangle, const btCollisionObjectWrapper* convexWrap,
                           const btCollisionObjectWrapper* meshWrap, btScalar threshold) {
    const btVector3 v0 = meshWrap->getWorldTransform() * triangle[0];
    const btVector3 v1 = meshWrap->getWorldTransform() * triangle[1];
    const btVector3 v2 = meshWrap->getWorldTransform() * triangle[2];
    btVector3 normal = (v1 - v0).cross(v2 - v0);
    normal.normalize();
    const auto* convex = static_cast<const btConvexShape*>(convexWrap->getCollisionShape());
    btVector3 localPoint =
        convex->localGetSupportingVertex(convexWrap->getWorldTransform().getBasis().inverse() * normal);
    btVector3 worldPoint = convexWrap->getWorldTransform() * localPoint;
    btScalar distance = normal.dot(v0) - normal.dot(worldPoint);
    if (distance > threshold) {
        return true;
    }
    normal *= -1;
    localPoint =
        convex->localGetSupportingVertex(convexWrap->getWorldTransform().getBasis().inverse() * normal);
    worldPoint = convexWrap->getWorldTransform() * localPoint;
    distance = normal.dot(v0) - normal.dot(worldPoint);
    return distance > threshold;
}

// The convex in the mesh's space, enough to say how far it reaches along a triangle's normal.
struct Reach {
    enum class Kind { None, Capsule, Box } kind = Kind::None;
    btVector3 a{0, 0, 0}; // capsule: one end of the axis; box: its centre
    btVector3 b{0, 0, 0}; // capsule: the other end
    btVector3 axes[3];    // box: its edges' directions times half its size with the margin
    btScalar radius = 0;

    // The lowest and highest the convex reaches along `n`.
    void extent(const btVector3& n, btScalar& lo, btScalar& hi) const {
        if (kind == Kind::Capsule) {
            const btScalar da = n.dot(a);
            const btScalar db = n.dot(b);
            lo = btMin(da, db) - radius;
            hi = btMax(da, db) + radius;
            return;
        }
        const btScalar centre = n.dot(a);
        const btScalar half = btFabs(n.dot(axes[0])) + btFabs(n.dot(axes[1])) + btFabs(n.dot(axes[2]));
        lo = centre - half;
        hi = centre + half;
    }
};

// Whether segment ab lies wholly beyond `limit` (a negative distance) outside one of the triangle's edges.
bool outsideAnEdge(const MeshTriangleGrid::Triangle& t, const btVector3& a, const btVector3& b,
                   btScalar limit) {
    for (int e = 0; e < 3; ++e) {
        if (t.edgeNormal[e].dot(a) - t.edgeOffset[e] < limit &&
            t.edgeNormal[e].dot(b) - t.edgeOffset[e] < limit) {
            return true;
        }
    }
    return false;
}

Reach reachOf(const btCollisionShape* shape, const btTransform& inMesh) {
    Reach reach;
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        // Bullet's capsule reaches its radius beyond the axis only while its margin is that radius.
        if (capsule->getMargin() != capsule->getRadius()) {
            return reach;
        }
        btVector3 halfAxis(0, 0, 0);
        halfAxis[capsule->getUpAxis()] = capsule->getHalfHeight();
        reach.kind = Reach::Kind::Capsule;
        reach.a = inMesh * -halfAxis;
        reach.b = inMesh * halfAxis;
        reach.radius = capsule->getRadius();
    } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        reach.kind = Reach::Kind::Box;
        reach.a = inMesh.getOrigin();
        for (int i = 0; i < 3; ++i) {
            reach.axes[i] = inMesh.getBasis().getColumn(i) * half[i];
        }
    }
    return reach;
}

} // namespace

btCollisionAlgorithm*
ConvexMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                          const btCollisionObjectWrapper* body0,
                                                          const btCollisionObjectWrapper* body1) {
    const auto* mesh = dynamic_cast<const MeshShape*>(body1->getCollisionShape());
    if (mesh == nullptr || mesh->grid().empty()) {
        return bullet->CreateCollisionAlgorithm(info, body0, body1);
    }
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ConvexMeshAlgorithm));
    return new (memory) ConvexMeshAlgorithm(info, body0, body1, *this);
}

ConvexMeshAlgorithm::ConvexMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1, CreateFunc& owner)
    : btActivatingCollisionAlgorithm(info, body0, body1), owner_(owner),
      // As Bullet's pass makes its manifold: at once, then cleared.
      manifold_(m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject())) {
    m_dispatcher->clearManifold(manifold_);
}

ConvexMeshAlgorithm::~ConvexMeshAlgorithm() {
    m_dispatcher->clearManifold(manifold_);
    m_dispatcher->releaseManifold(manifold_);
}

void ConvexMeshAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_ != nullptr) {
        manifolds.push_back(manifold_);
    }
}

void ConvexMeshAlgorithm::processCollision(const btCollisionObjectWrapper* convexWrap,
                                           const btCollisionObjectWrapper* meshWrap,
                                           const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
    const auto* mesh = static_cast<const MeshShape*>(meshWrap->getCollisionShape());
    const MeshTriangleGrid& grid = mesh->grid();
    const btCollisionShape* convex = convexWrap->getCollisionShape();
    const btScalar triangleMargin = mesh->getMargin();
    result->setPersistentManifold(manifold_);

    // The bounds Bullet's pass asks its tree for, and tests each triangle against, worked out as it does.
    const btTransform inMesh = meshWrap->getWorldTransform().inverse() * convexWrap->getWorldTransform();
    btVector3 lo;
    btVector3 hi;
    convex->getAabb(inMesh, lo, hi);
    const btScalar extraMargin = triangleMargin + result->m_closestPointDistanceThreshold;
    const btVector3 extra(extraMargin, extraMargin, extraMargin);
    hi += extra;
    lo -= extra;
    manifold_->setBodies(convexWrap->getCollisionObject(), meshWrap->getCollisionObject());

    // A scaling changed since the grid was filed would move every corner: nothing here is of use then.
    std::vector<uint32_t>& found = owner_.found;
    if (mesh->getMeshInterface()->getScaling() == grid.scaling()) {
        grid.meeting(lo, hi, found);
    } else {
        found.clear();
    }

    const btScalar threshold =
        manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
    const Reach reach = reachOf(convex, inMesh);
    // Beyond this from the threshold the estimate and Bullet's own arithmetic cannot disagree: both are a
    // few roundings of coordinates no larger than these.
    const btScalar slack = 0.01f + 1e-5f * (grid.reach() + inMesh.getOrigin().length() +
                                            meshWrap->getWorldTransform().getOrigin().length());
    const bool closedForm =
        convex->getShapeType() == CAPSULE_SHAPE_PROXYTYPE && !(result->m_closestPointDistanceThreshold > 0);
    const bool meshIsBody0 = result->getBody0Internal() == meshWrap->getCollisionObject();
    const btScalar capsuleReach = reach.radius + triangleMargin + manifold_->getContactBreakingThreshold();

    for (const uint32_t rank : found) {
        const MeshTriangleGrid::Triangle& t = grid.triangle(rank);
        btVector3 triangle[3] = {t.corners[0], t.corners[1], t.corners[2]};

        bool exact = reach.kind == Reach::Kind::None || t.normal.isZero();
        if (!exact) {
            btScalar below = 0;
            btScalar above = 0;
            reach.extent(t.normal, below, above);
            const btScalar behind = t.offset - above; // how far the plane lies past the convex's top
            const btScalar front = below - t.offset;  // how far the convex lies over the plane
            if (behind > threshold + slack || front > threshold + slack) {
                continue;
            }
            exact = !(behind < threshold - slack && front < threshold - slack);
        }
        if (exact && separatedAsBulletSays(triangle, convexWrap, meshWrap, threshold)) {
            continue;
        }
        // The closed form finds nothing farther than its reach from the axis. Past the skip test the
        // axis lies near the triangle's plane, and most of what the closed form still turns away lies
        // beside an edge: wholly outside it by more than the reach, it cannot be nearer than that.
        if (closedForm && t.hasArea && reach.kind == Reach::Kind::Capsule && !t.normal.isZero() &&
            outsideAnEdge(t, reach.a, reach.b, -(capsuleReach + slack))) {
            continue;
        }
        btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
        shape.setMargin(triangleMargin);
        btCollisionObjectWrapper triangleWrap(meshWrap, &shape, meshWrap->getCollisionObject(),
                                              meshWrap->getWorldTransform(), t.part, t.index);
        const btCollisionObjectWrapper* kept = nullptr;
        if (meshIsBody0) {
            kept = result->getBody0Wrap();
            result->setBody0Wrap(&triangleWrap);
            result->setShapeIdentifiersA(t.part, t.index);
        } else {
            kept = result->getBody1Wrap();
            result->setBody1Wrap(&triangleWrap);
            result->setShapeIdentifiersB(t.part, t.index);
        }
        if (closedForm) {
            CapsuleTriangleAlgorithm::collide(convexWrap, &triangleWrap, dispatchInfo, result, m_dispatcher,
                                              manifold_, owner_.capsuleTriangle);
        } else {
            const bool closest = result->m_closestPointDistanceThreshold > 0;
            btCollisionAlgorithm* algorithm = m_dispatcher->findAlgorithm(
                convexWrap, &triangleWrap, closest ? nullptr : manifold_,
                closest ? BT_CLOSEST_POINT_ALGORITHMS : BT_CONTACT_POINT_ALGORITHMS);
            algorithm->processCollision(convexWrap, &triangleWrap, dispatchInfo, result);
            algorithm->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(algorithm);
        }
        if (meshIsBody0) {
            result->setBody0Wrap(kept);
        } else {
            result->setBody1Wrap(kept);
        }
    }
    result->refreshContactPoints();
}

} // namespace kr
