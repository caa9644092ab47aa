#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <cstdint>
#include <vector>

namespace kr {

// A triangle mesh as the track generator hands it to the renderer and the physics: one entry per
// vertex in positions, normals, uvs and colours, three indices per triangle. Triangles are wound so
// that cross(b - a, c - a) points along the face's normal.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    void clear() {
        positions.clear();
        normals.clear();
        uvs.clear();
        colors.clear();
        indices.clear();
    }
};

} // namespace kr
