#pragma once

#include "platform/physics/Collider.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// A static triangle mesh (track surfaces, ground). Meshes never join a body's compound shape: under a
// body a mesh follows its node but does not move the body. Contacts on the mesh get the internal-edge
// fix, so a box sliding across neighbouring triangles is not kicked up by their shared edges.
class MeshCollider final : public Collider {
public:
    MeshCollider() = default;

    // Empty when the mesh is usable; otherwise what is wrong with it.
    static std::string validateMesh(const std::vector<Vec3>& localVertices,
                                    const std::vector<uint32_t>& triangleIndices);
    // Three indices per triangle into localVertices (node-local, scaled with the node). A bad mesh is
    // refused with a logged error and the collider keeps its previous mesh. An empty mesh collides with
    // nothing.
    bool setMesh(std::vector<Vec3> localVertices, std::vector<uint32_t> triangleIndices);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    size_t triangleCount() const { return indices_.size() / 3; }

protected:
    std::unique_ptr<btCollisionShape> createShape(const Vec3& worldScale) override;
    bool isConcave() const override { return true; }

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
};

} // namespace kr
