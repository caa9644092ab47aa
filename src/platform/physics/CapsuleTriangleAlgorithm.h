#pragma once

// Internal to the physics library: Bullet stays out of public headers.

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btPersistentManifold;

namespace kr {

// A kart's capsule against one triangle of a mesh, in closed form: the closest points of the capsule's
// axis and the triangle, which Bullet's general convex pair (GJK) finds by iteration at several times
// the cost; a kart rests on a handful of triangles every step, and this was most of the step. The
// contact it reports is the one GJK converges to (the normal from the triangle's closest point toward
// the axis, the depth the distance less the radius), through the same result, so the mesh's
// internal-edge fix and the manifold treat it as before. An axis that cuts the triangle, or a
// triangle with no area, goes to the algorithm this one stands in for.
class CapsuleTriangleAlgorithm final : public btCollisionAlgorithm {
public:
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* fallback = nullptr; // Bullet's own for the pair
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    CapsuleTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                             btCollisionAlgorithmCreateFunc* fallback);

    // body0 is the capsule, body1 the triangle, as a convex shape meets a mesh's triangles.
    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
    // What processCollision does, without an algorithm object: for a pass over many triangles that
    // would otherwise make and free one per triangle. `manifold` is the one the algorithm would have
    // been made with, `dispatcher` the one it would have come from.
    static void collide(const btCollisionObjectWrapper* capsule, const btCollisionObjectWrapper* triangle,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* result,
                        btDispatcher* dispatcher, btPersistentManifold* manifold,
                        btCollisionAlgorithmCreateFunc* fallback);
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray&) override {}

private:
    btCollisionAlgorithmCreateFunc* fallback_;
    btPersistentManifold* manifold_;
};

} // namespace kr
