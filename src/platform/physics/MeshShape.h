#pragma once

// Internal to the physics library: Bullet stays out of public headers.

#include "platform/physics/MeshTriangleGrid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace kr {

// Bullet's mesh interface points into arrays it does not own; this keeps them with the shape.
struct MeshStorage {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;

    MeshStorage(std::vector<btScalar> v, std::vector<int> i);
};

// A MeshCollider's shape: Bullet's tree mesh with the arrays it reads, its internal-edge angles and a
// grid of its triangles for the convex bodies' contact pass (ConvexMeshAlgorithm).
//
// The tree, the angles and the grid are built on a thread of their own, so the rest of a scene builds
// meanwhile; its bounds are known at once. Whatever reads them waits for the build first: grid() and
// processAllTriangles() do, and the world calls finishBuilds() before it steps or casts a ray, since
// Bullet's own ray walk reads the tree directly. The build is the same as a build in place, so what
// the shape answers does not depend on the thread.
class MeshShape final : public btBvhTriangleMeshShape {
public:
    explicit MeshShape(std::unique_ptr<MeshStorage> storage);
    ~MeshShape() override;
    MeshShape(const MeshShape&) = delete;
    MeshShape& operator=(const MeshShape&) = delete;

    // Waits for the builds of every shape made on the calling thread.
    static void finishBuilds();

    const MeshTriangleGrid& grid() const {
        finish();
        return grid_;
    }
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;

private:
    void build();
    void finish() const;

    std::unique_ptr<MeshStorage> storage_;
    btTriangleInfoMap edgeInfo_;
    MeshTriangleGrid grid_;
    mutable std::atomic<bool> built_{false};
    mutable std::thread builder_;
};

} // namespace kr
