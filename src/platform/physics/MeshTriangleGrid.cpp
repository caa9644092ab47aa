#include "platform/physics/MeshTriangleGrid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

// Units: a little more than a kart is long, so its box meets one to four squares.
constexpr btScalar kCellSize = 4;
constexpr size_t kMaxCells = size_t{1} << 20;
// Sine of the sharpest corner a triangle may have and still get a normal of its own.
constexpr btScalar kThinTriangle = 1e-3f;
// A ray that crosses more squares than this goes down the tree: a down-ray crosses one to four.
constexpr int kMaxRayCells = 64;

int cellOf(btScalar at, btScalar origin, btScalar size, int count) {
    const btScalar cell = std::floor((at - origin) / size);
    if (!(cell > 0)) {
        return 0;
    }
    return cell >= static_cast<btScalar>(count - 1) ? count - 1 : static_cast<int>(cell);
}

} // namespace

bool MeshTriangleGrid::build(const btBvhTriangleMeshShape& constShape) {
    *this = MeshTriangleGrid();
    auto& shape = const_cast<btBvhTriangleMeshShape&>(constShape);
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    const btStridingMeshInterface* mesh = shape.getMeshInterface();
    if (bvh == nullptr || !bvh->isQuantized() || mesh == nullptr || mesh->getNumSubParts() != 1) {
        return false;
    }
    const unsigned char* vertexBase = nullptr;
    int vertexCount = 0;
    PHY_ScalarType vertexType = PHY_FLOAT;
    int vertexStride = 0;
    const unsigned char* indexBase = nullptr;
    int indexStride = 0;
    int faceCount = 0;
    PHY_ScalarType indexType = PHY_INTEGER;
    mesh->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase,
                                           indexStride, faceCount, indexType, 0);
    const bool readable = vertexType == PHY_FLOAT && indexType == PHY_INTEGER && faceCount > 0;
    if (readable) {
        scaling_ = mesh->getScaling();
        // The walk visits the leaves in the order they lie in the node array; a node past the used
        // ones looks like a leaf of triangle 0, so each triangle keeps its first leaf.
        std::vector<char> seen(static_cast<size_t>(faceCount), 0);
        const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
        for (int n = 0; n < nodes.size(); ++n) {
            const btQuantizedBvhNode& node = nodes[n];
            if (!node.isLeafNode()) {
                continue;
            }
            const int index = node.getTriangleIndex();
            if (index < 0 || index >= faceCount || seen[static_cast<size_t>(index)] != 0) {
                continue;
            }
            seen[static_cast<size_t>(index)] = 1;
            Triangle t;
            t.part = node.getPartId();
            t.index = index;
            t.node = n;
            const auto* corners = reinterpret_cast<const unsigned int*>(indexBase + index * indexStride);
            for (int j = 2; j >= 0; --j) {
                const auto* v = reinterpret_cast<const float*>(vertexBase + corners[j] * vertexStride);
                t.corners[j] =
                    btVector3(v[0] * scaling_.getX(), v[1] * scaling_.getY(), v[2] * scaling_.getZ());
            }
            const btVector3 e1 = t.corners[1] - t.corners[0];
            const btVector3 e2 = t.corners[2] - t.corners[0];
            const btVector3 cross = e1.cross(e2);
            const btScalar area = cross.length();
            if (area > kThinTriangle * e1.length() * e2.length() && area > 0) {
                t.normal = cross / area;
                t.offset = t.normal.dot(t.corners[0]);
                for (int e = 0; e < 3; ++e) {
                    const btVector3& from = t.corners[e];
                    t.edgeNormal[e] = t.normal.cross(t.corners[(e + 1) % 3] - from).normalized();
                    t.edgeOffset[e] = t.edgeNormal[e].dot(from);
                }
            } else {
                t.normal.setZero();
                for (btVector3& edge : t.edgeNormal) {
                    edge.setZero();
                }
            }
            // As the closed form decides it, from the same corners.
            t.hasArea =
                (t.corners[1] - t.corners[0]).cross(t.corners[2] - t.corners[0]).length2() > SIMD_EPSILON;
            triangles_.push_back(t);
        }
        if (triangles_.size() != static_cast<size_t>(faceCount)) {
            triangles_.clear();
        }
    }
    mesh->unLockReadOnlyVertexBase(0);
    if (triangles_.empty()) {
        return false;
    }
    bvh_ = bvh;
    const unsigned short zero[3] = {0, 0, 0};
    const unsigned short one[3] = {1, 1, 1};
    const btVector3 step = bvh->unQuantize(one) - bvh->unQuantize(zero);
    quantum_ = btMax(btMax(step.x(), step.y()), step.z());

    boundsLo_ = triangles_[0].corners[0];
    boundsHi_ = boundsLo_;
    for (const Triangle& t : triangles_) {
        for (const btVector3& c : t.corners) {
            boundsLo_.setMin(c);
            boundsHi_.setMax(c);
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        reach_ = std::max({reach_, std::fabs(boundsLo_[axis]), std::fabs(boundsHi_[axis])});
    }
    const btScalar width = boundsHi_.x() - boundsLo_.x();
    const btScalar depth = boundsHi_.z() - boundsLo_.z();
    cellSize_ = std::max(kCellSize, std::sqrt(width * depth / static_cast<btScalar>(kMaxCells)));
    columns_ = static_cast<int>(width / cellSize_) + 1;
    rows_ = static_cast<int>(depth / cellSize_) + 1;

    // Two passes: count each cell's triangles, then file them; filing in the tree's order keeps every
    // cell's list in that order.
    cellStart_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_) + 1, 0);
    std::vector<Entry> bounds(triangles_.size());
    for (size_t r = 0; r < triangles_.size(); ++r) {
        const Triangle& t = triangles_[r];
        Entry& e = bounds[r];
        e.rank = static_cast<uint32_t>(r);
        for (int axis = 0; axis < 3; ++axis) {
            e.lo[axis] = btMin(btMin(t.corners[0][axis], t.corners[1][axis]), t.corners[2][axis]);
            e.hi[axis] = btMax(btMax(t.corners[0][axis], t.corners[1][axis]), t.corners[2][axis]);
        }
    }
    const auto forEachCell = [&](const Entry& e, auto&& visit) {
        const int x0 = cellOf(e.lo[0], boundsLo_.x(), cellSize_, columns_);
        const int x1 = cellOf(e.hi[0], boundsLo_.x(), cellSize_, columns_);
        const int z0 = cellOf(e.lo[2], boundsLo_.z(), cellSize_, rows_);
        const int z1 = cellOf(e.hi[2], boundsLo_.z(), cellSize_, rows_);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                visit(static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x));
            }
        }
    };
    for (const Entry& e : bounds) {
        forEachCell(e, [&](size_t cell) { ++cellStart_[cell + 1]; });
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) {
        cellStart_[c] += cellStart_[c - 1];
    }
    entries_.resize(cellStart_.back());
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (const Entry& e : bounds) {
        forEachCell(e, [&](size_t cell) { entries_[fill[cell]++] = e; });
    }
    return true;
}

void MeshTriangleGrid::meeting(const btVector3& lo, const btVector3& hi, std::vector<uint32_t>& out) const {
    out.clear();
    if (triangles_.empty() || !(lo.x() <= boundsHi_.x() && hi.x() >= boundsLo_.x() &&
                                lo.z() <= boundsHi_.z() && hi.z() >= boundsLo_.z())) {
        return;
    }
    const int x0 = cellOf(lo.x(), boundsLo_.x(), cellSize_, columns_);
    const int x1 = cellOf(hi.x(), boundsLo_.x(), cellSize_, columns_);
    const int z0 = cellOf(lo.z(), boundsLo_.z(), cellSize_, rows_);
    const int z1 = cellOf(hi.z(), boundsLo_.z(), cellSize_, rows_);
    for (int z = z0; z <= z1; ++z) {
        const size_t row = static_cast<size_t>(z) * static_cast<size_t>(columns_);
        for (uint32_t i = cellStart_[row + static_cast<size_t>(x0)];
             i < cellStart_[row + static_cast<size_t>(x1) + 1]; ++i) {
            // Bullet's TestTriangleAgainstAabb2, on the corners' bounds.
            const Entry& e = entries_[i];
            if (e.lo[0] > hi[0] || e.hi[0] < lo[0] || e.lo[2] > hi[2] || e.hi[2] < lo[2] || e.lo[1] > hi[1] ||
                e.hi[1] < lo[1]) {
                continue;
            }
            out.push_back(e.rank);
        }
    }
    // A triangle over several squares is filed in each of them.
    if (x0 != x1 || z0 != z1) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
}

bool MeshTriangleGrid::castRay(const btBvhTriangleMeshShape& constShape, const btVector3& from,
                               const btVector3& to, btTriangleCallback& callback,
                               std::vector<uint32_t>& scratch) const {
    auto& shape = const_cast<btBvhTriangleMeshShape&>(constShape);
    const btOptimizedBvh* bvh = shape.getOptimizedBvh();
    if (triangles_.empty() || bvh != bvh_ || shape.getMeshInterface()->getScaling() != scaling_) {
        return false;
    }
    btVector3 rayLo = from;
    btVector3 rayHi = from;
    rayLo.setMin(to);
    rayHi.setMax(to);

    // A leaf's box is its triangle's bounds widened (thin sides by a thousandth) and rounded out to
    // the tree's steps, and the ray's box is rounded out too: squares this much beyond the ray's bounds
    // hold every triangle the walk could hand on.
    const btScalar pad = 4 * quantum_ + btScalar(0.01);
    if (!(rayLo.x() - pad <= boundsHi_.x() && rayHi.x() + pad >= boundsLo_.x() &&
          rayLo.z() - pad <= boundsHi_.z() && rayHi.z() + pad >= boundsLo_.z())) {
        return std::isfinite(rayLo.x() + rayLo.z() + rayHi.x() + rayHi.z());
    }
    const int x0 = cellOf(rayLo.x() - pad, boundsLo_.x(), cellSize_, columns_);
    const int x1 = cellOf(rayHi.x() + pad, boundsLo_.x(), cellSize_, columns_);
    const int z0 = cellOf(rayLo.z() - pad, boundsLo_.z(), cellSize_, rows_);
    const int z1 = cellOf(rayHi.z() + pad, boundsLo_.z(), cellSize_, rows_);
    if (z1 - z0 + 1 > kMaxRayCells) {
        return false;
    }
    // Per row of squares, those the ray passes within twice the pad of (the clipping rounds): a long
    // slanted ray crosses a strip of squares, not the whole of its box.
    const btVector3 delta = to - from;
    const btScalar rowPad = 2 * pad;
    int spanLo[kMaxRayCells];
    int spanHi[kMaxRayCells];
    int cells = 0;
    for (int z = z0; z <= z1; ++z) {
        int lo = x0;
        int hi = x1;
        if (z0 != z1 && delta.z() != 0) {
            const btScalar rowStart = boundsLo_.z() + static_cast<btScalar>(z) * cellSize_;
            const btScalar below = z == 0 ? -BT_LARGE_FLOAT : rowStart - rowPad;
            const btScalar above = z == rows_ - 1 ? BT_LARGE_FLOAT : rowStart + cellSize_ + rowPad;
            btScalar t0 = (below - from.z()) / delta.z();
            btScalar t1 = (above - from.z()) / delta.z();
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            t0 = btMax(t0, btScalar(0));
            t1 = btMin(t1, btScalar(1));
            if (t0 <= t1) {
                const btScalar xa = from.x() + delta.x() * t0;
                const btScalar xb = from.x() + delta.x() * t1;
                lo = std::max(x0, cellOf(btMin(xa, xb) - rowPad, boundsLo_.x(), cellSize_, columns_));
                hi = std::min(x1, cellOf(btMax(xa, xb) + rowPad, boundsLo_.x(), cellSize_, columns_));
            }
        }
        spanLo[z - z0] = lo;
        spanHi[z - z0] = hi;
        cells += hi - lo + 1;
    }
    if (cells > kMaxRayCells) {
        return false;
    }
    // The walk's own test of a leaf, as btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay makes it.
    // A node's box holds its children's, so a leaf that passes has ancestors that pass: testing the
    // leaves alone hands on the same triangles.
    btVector3 direction = to - from;
    direction.safeNormalize();
    const btScalar lambdaMax = direction.dot(to - from);
    for (int axis = 0; axis < 3; ++axis) {
        direction[axis] =
            direction[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[axis];
    }
    const unsigned int sign[3] = {direction[0] < 0.0, direction[1] < 0.0, direction[2] < 0.0};
    unsigned short quantizedLo[3];
    unsigned short quantizedHi[3];
    bvh->quantizeWithClamp(quantizedLo, rayLo, 0);
    bvh->quantizeWithClamp(quantizedHi, rayHi, 1);
    const QuantizedNodeArray& nodes = const_cast<btOptimizedBvh*>(bvh)->getQuantizedNodeArray();
    const auto handOn = [&](uint32_t rank) {
        const Triangle& t = triangles_[rank];
        const btQuantizedBvhNode& node = nodes[t.node];
        if (!testQuantizedAabbAgainstQuantizedAabb(quantizedLo, quantizedHi, node.m_quantizedAabbMin,
                                                   node.m_quantizedAabbMax)) {
            return;
        }
        const btVector3 bounds[2] = {bvh->unQuantize(node.m_quantizedAabbMin),
                                     bvh->unQuantize(node.m_quantizedAabbMax)};
        btScalar param = 1.0;
        if (!btRayAabb2(from, direction, sign, bounds, param, 0.0f, lambdaMax)) {
            return;
        }
        btVector3 corners[3] = {t.corners[0], t.corners[1], t.corners[2]};
        callback.processTriangle(corners, t.part, t.index);
    };
    // Bounds farther than the pad from the ray's cannot give a leaf box the walk would open.
    const btVector3 padding(pad, pad, pad);
    const btVector3 near = rayLo - padding;
    const btVector3 far = rayHi + padding;
    const auto nearRay = [&](const Entry& e) {
        return !(e.lo[0] > far[0] || e.hi[0] < near[0] || e.lo[2] > far[2] || e.hi[2] < near[2] ||
                 e.lo[1] > far[1] || e.hi[1] < near[1]);
    };

    // One square (a down-ray's usual case) lists its triangles in the tree's order already.
    if (cells == 1) {
        const size_t cell =
            static_cast<size_t>(z0) * static_cast<size_t>(columns_) + static_cast<size_t>(spanLo[0]);
        for (uint32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
            if (nearRay(entries_[i])) {
                handOn(entries_[i].rank);
            }
        }
        return true;
    }
    scratch.clear();
    for (int z = z0; z <= z1; ++z) {
        const size_t row = static_cast<size_t>(z) * static_cast<size_t>(columns_);
        for (uint32_t i = cellStart_[row + static_cast<size_t>(spanLo[z - z0])];
             i < cellStart_[row + static_cast<size_t>(spanHi[z - z0]) + 1]; ++i) {
            if (nearRay(entries_[i])) {
                scratch.push_back(entries_[i].rank);
            }
        }
    }
    // A triangle over several squares is filed in each of them.
    std::sort(scratch.begin(), scratch.end());
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
    for (const uint32_t rank : scratch) {
        handOn(rank);
    }
    return true;
}

} // namespace kr
