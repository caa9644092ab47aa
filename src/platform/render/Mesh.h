#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kr {

struct Bounds {
    Vec3 min;
    Vec3 max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
};

// Triangle geometry shared by any number of MeshRenderers. Normals, uvs and colours are optional
// (empty) or have one entry per position. Triangles face the side from which their corners run
// clockwise, i.e. cross(b - a, c - a) points out of the front face.
// Edit the arrays, then call markChanged() so the GPU copy and the bounds are refreshed.
class Mesh {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }

    // Empty when the mesh can be drawn; otherwise what is wrong with it.
    std::string validate() const;
    // validate() remembered until the next markChanged(), for per-frame checks.
    const std::string& validationError() const;

    void markChanged() {
        ++version_;
        boundsVersion_ = 0;
    }
    uint64_t version() const { return version_; }
    const Bounds& bounds() const;

    // Averaged normals of the triangles that share each vertex.
    void recalculateNormals();

private:
    uint64_t version_ = 1;
    mutable uint64_t boundsVersion_ = 0;
    mutable Bounds bounds_;
    mutable uint64_t validatedVersion_ = 0;
    mutable std::string validationError_;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace kr
