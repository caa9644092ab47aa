#pragma once

#include <cstddef>
#include <vector>

struct btTriangleInfoMap;

namespace kr {

// The internal-edge angles of a triangle mesh, for the contact fix that keeps a kart from being kicked
// up by the edges between neighbouring triangles. Bullet finds each triangle's neighbours with a
// bounding-box query per triangle, which is most of the cost of making a track solid; a mesh built
// like ours, whose neighbours share vertices at the very same positions, names them through its
// index buffer instead. The angles are worked out as Bullet works them out, so contacts come out the
// same to the bit.
class MeshEdgeInfo {
public:
    // Fills `map` (which must be empty) for the triangles `indices` (three per triangle) into `xyz`
    // (three floats per vertex). False, with `map` left empty, when the mesh is not one this can read
    // exactly: an edge shared by more than two triangles, or two vertices that Bullet would take for
    // one but lie at different positions. Bullet's own pass gives the same answer for those.
    static bool build(const std::vector<float>& xyz, const std::vector<int>& indices, btTriangleInfoMap& map);
};

} // namespace kr
