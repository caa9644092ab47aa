#pragma once

#include "platform/render/Mesh.h"

#include <vector>

namespace kr {

// Cuts a large mesh into pieces on a grid across its ground plane (x and z of its own space), each
// triangle going to the cell that holds its centre, so a level-long strip of scenery or road can be
// culled piece by piece instead of being drawn whole from anywhere on the track. The pieces keep
// every attribute the source has; together they hold each source triangle exactly once.
class MeshChunker {
public:
    // Worth cutting: a mesh this much larger than a cell and with triangles enough to matter.
    static bool worthSplitting(const Mesh& mesh, float cellSize);
    // Empty cells give no piece; the pieces come in grid order (by z, then x).
    static std::vector<MeshPtr> split(const Mesh& mesh, float cellSize);

    static constexpr float kDefaultCellSize = 100.0f;
    static constexpr size_t kMinTriangles = 2048;
};

} // namespace kr
