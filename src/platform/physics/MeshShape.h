#pragma once

// Internal to the physics library: Bullet stays out of public headers.

#include "platform/physics/MeshTriangleGrid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <memory>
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
class MeshShape final : public btBvhTriangleMeshShape {
public:
    explicit MeshShape(std::unique_ptr<MeshStorage> storage);

    const MeshTriangleGrid& grid() const { return grid_; }

private:
    std::unique_ptr<MeshStorage> storage_;
    btTriangleInfoMap edgeInfo_;
    MeshTriangleGrid grid_;
};

} // namespace kr
