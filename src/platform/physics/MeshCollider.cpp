/*
 * Checks and keeps a triangle mesh in the node's local space, then builds a Bullet shape from it
 * on request. setMesh stores only lists that pass validateMesh, and createShape relies on that
 * when it converts them to Bullet's types. The shape gets its own scaled copy, so the stored lists
 * can serve again at another scale.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/physics/ColliderMath.h"
#include "platform/physics/MeshShape.h"
#include "platform/scene/SceneObject.h"

#include <btBulletCollisionCommon.h>

#include <limits>

namespace kr {

std::string MeshCollider::validateMesh(const std::vector<Vec3>& localVertices,
                                       const std::vector<uint32_t>& triangleIndices) {
    if (triangleIndices.size() % 3 != 0) {
        return "index count " + std::to_string(triangleIndices.size()) + " is not a multiple of 3";
    }
    // createShape flattens each vertex to three scalars, so a third of the int range, 715827882
    // vertices, keeps the scalar count within int.
    constexpr size_t kMaxVertices = static_cast<size_t>(std::numeric_limits<int>::max() / 3);
    if (localVertices.size() > kMaxVertices ||
        triangleIndices.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return "mesh too large";
    }
    for (size_t i = 0; i < localVertices.size(); ++i) {
        if (!collidermath::isFinite(localVertices[i])) {
            return "vertex " + std::to_string(i) + " is not finite";
        }
    }
    for (size_t i = 0; i < triangleIndices.size(); ++i) {
        // With 4 vertices, index 3 passes and 4 is refused; with no vertices, any index is
        // refused.
        if (triangleIndices[i] >= localVertices.size()) {
            return "index " + std::to_string(i) + " is " + std::to_string(triangleIndices[i]) +
                   ", past the " + std::to_string(localVertices.size()) + " vertices";
        }
    }
    return {};
}

bool MeshCollider::setMesh(std::vector<Vec3> localVertices, std::vector<uint32_t> triangleIndices) {
    const std::string problem = validateMesh(localVertices, triangleIndices);
    if (!problem.empty()) {
        Log::error("MeshCollider on \"" + object().name() + "\": " + problem);
        return false;
    }
    // A refused mesh returns before this, leaving the previous one in place. Both lists must be
    // replaced before shapeChanged, which may rebuild from them.
    vertices_ = std::move(localVertices);
    indices_ = std::move(triangleIndices);
    shapeChanged();
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::createShape(const Vec3& worldScale) {
    // Empty lists pass validation, so a collider with no triangles ends here with no shape.
    if (indices_.empty()) {
        return nullptr;
    }
    std::vector<btScalar> vertices;
    vertices.reserve(vertices_.size() * 3);
    for (const Vec3& v : vertices_) {
        vertices.push_back(v.x * worldScale.x);
        vertices.push_back(v.y * worldScale.y);
        vertices.push_back(v.z * worldScale.z);
    }
    // Each index fits an int because validateMesh held it below the capped vertex count.
    std::vector<int> indices(indices_.begin(), indices_.end());
    return std::make_unique<MeshShape>(
        std::make_unique<MeshStorage>(std::move(vertices), std::move(indices)));
}

} // namespace kr
