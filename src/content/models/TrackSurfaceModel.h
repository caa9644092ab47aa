#pragma once

#include "platform/math/Color.h"
#include "platform/render/Mesh.h"
#include "platform/spline/TrackMeshData.h"
#include "platform/spline/TrackMeshSettings.h"

namespace kr {

class SceneObject;
class TrackMesh;

// The driving surface as the player sees it: asphalt with edge lines and a dashed centre line, and
// red-and-white curbs (or walls). Draws the TrackMesh's own geometry, so what the karts drive on and
// what is drawn never disagree.
struct TrackSurfaceMeshes {
    Mesh surface; // the driving strip; uvs: u across 0..1, v along the track
    Mesh sides;   // curbs or walls; empty for a track without sides
};

// Splits a generated track mesh into its surface strip and its sides. A mesh that does not have the
// layout the generator makes (vertex counts that do not add up) is drawn whole as surface.
TrackSurfaceMeshes splitTrackMesh(const MeshData& data, TrackSides sides);

// Adds renderers for `track`'s mesh as children of its object and keeps them in step with every
// rebuild of the surface.
void attachTrackMeshRenderer(SceneObject& trackObject, TrackMesh& track);

// The off-track ground: a grassy plane of `width` x `depth` centred on the node, finely divided so
// fog and light fall smoothly across it.
void buildGroundLook(SceneObject& root, float width, float depth, Color color);

} // namespace kr
