#pragma once

// Internal to the physics library: Bullet stays out of public headers.

#include <LinearMath/btVector3.h>

#include <cstdint>
#include <vector>

class btBvhTriangleMeshShape;
class btOptimizedBvh;
class btTriangleCallback;

namespace kr {

// The triangles of a mesh filed by the squares of a grid over its ground plane (x and z of its own
// space), for a convex body's pass over the triangles it might touch. Asked for the triangles whose
// bounds meet a box, it answers with what Bullet's tree walk would hand on past its own bounds test,
// in the order the walk reports them, so a pass fed from here adds the same contacts in the same order.
// A kart's box meets three or four squares of a handful of triangles each, where the walk descends a
// tree of the whole track for every kart and step.
class MeshTriangleGrid {
public:
    struct Triangle {
        btVector3 corners[3]; // as the tree walk hands them on: stored corners times the mesh's scaling
        btVector3 normal;     // unit, along cross(b - a, c - a); zero when the triangle is too thin to say
        btScalar offset = 0;  // normal . corners[0]
        // Inward unit normals of the edges (corner i to i + 1) in the triangle's plane, and their
        // offsets: inside the triangle every edgeNormal[i] . x - edgeOffset[i] >= 0. Zero with `normal`.
        btVector3 edgeNormal[3];
        btScalar edgeOffset[3] = {0, 0, 0};
        bool hasArea = false; // the capsule's closed form takes it (rather than handing it to GJK)
        int part = 0;
        int index = 0; // Bullet's triangle index
        int node = 0;  // its leaf in the tree's node array
    };

    // From the shape's quantized tree, whose leaves give the order. False (and empty) when the shape has
    // no such tree or the mesh is not one part of float corners and int indices.
    bool build(const btBvhTriangleMeshShape& shape);
    bool empty() const { return triangles_.empty(); }
    const btVector3& scaling() const { return scaling_; }
    // The largest magnitude of any coordinate of the mesh, for error bounds.
    btScalar reach() const { return reach_; }

    // Sets `out` to the triangles (by position in the tree's order) whose bounds meet [lo, hi], exactly
    // as Bullet's triangle-against-box test decides, in the tree's order.
    void meeting(const btVector3& lo, const btVector3& hi, std::vector<uint32_t>& out) const;
    const Triangle& triangle(uint32_t rank) const { return triangles_[rank]; }

    // Hands `callback` the triangles a ray from `from` to `to` (in the mesh's space) might hit: exactly
    // those Bullet's ray walk down the shape's tree hands on, in its order, as it builds them, so a ray
    // callback fed from here reports the same hits. `scratch` is reused between calls. False, having
    // handed nothing, when the grid cannot answer: the shape's tree or scaling is not the one filed, or
    // the ray crosses so many squares that the tree's walk is the cheaper.
    bool castRay(const btBvhTriangleMeshShape& shape, const btVector3& from, const btVector3& to,
                 btTriangleCallback& callback, std::vector<uint32_t>& scratch) const;

private:
    struct Entry {
        float lo[3];
        uint32_t rank;
        float hi[3];
    };

    std::vector<Triangle> triangles_; // in the tree's order
    std::vector<uint32_t> cellStart_; // cells_ x rows_ + 1 offsets into entries_
    std::vector<Entry> entries_;      // per cell, in the tree's order
    btVector3 scaling_{1, 1, 1};
    btVector3 boundsLo_{0, 0, 0};
    btVector3 boundsHi_{0, 0, 0};
    btScalar cellSize_ = 1;
    int columns_ = 0; // along x
    int rows_ = 0;    // along z
    btScalar reach_ = 0;
    const btOptimizedBvh* bvh_ = nullptr; // the tree the grid was filed from
    btScalar quantum_ = 0;                // the tree's coarsest quantization step
};

} // namespace kr
