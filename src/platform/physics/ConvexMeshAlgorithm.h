#pragma once

// Internal to the physics library: Bullet stays out of public headers.

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include <cstdint>
#include <vector>

class btPersistentManifold;
class btTransform;
class btVector3;

namespace kr {

class MeshShape;

// A kart's capsule or box against one of our meshes: Bullet's convex-against-mesh pass (the same
// manifold, the same bounds, the same test that skips a triangle the convex lies wholly to one side
// of, each remaining triangle's pair algorithm, through the same result) with two things done
// differently. The triangles come from the mesh's grid instead of a walk down its tree, in the walk's
// order; and a capsule's triangles go straight to the closed form instead of through an algorithm made
// and freed for each. The skip test is first estimated from the triangle's stored normal and taken
// from the estimate when it is clearly on one side of the threshold; near the threshold it is worked
// out exactly as Bullet does. So the contacts are the ones Bullet's pass adds, in its order.
// A mesh without a grid goes to Bullet's own pass.
class ConvexMeshAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* bullet = nullptr;          // Bullet's convex-against-mesh pass
        btCollisionAlgorithmCreateFunc* capsuleTriangle = nullptr; // what a capsule's triangle falls back to
        std::vector<uint32_t> found;                               // the grid's answer, reused by every pass
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    // body0 is the convex, body1 the mesh.
    ConvexMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                        const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        CreateFunc& owner);
    ~ConvexMeshAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
    // Only the discrete step uses it (as with the capsule-triangle pair).
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    CreateFunc& owner_;
    btPersistentManifold* manifold_;
};

} // namespace kr
