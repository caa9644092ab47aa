#include "platform/physics/MeshEdgeInfo.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kr {
namespace {

// Bullet's key for a triangle of part 0.
int triangleKey(int triangle) {
    return triangle;
}

btScalar swingAngle(const btVector3& edge, const btVector3& normal, const btVector3& swing) {
    return btAtan2(swing.dot(edge), swing.dot(normal));
}

using Triangle = std::array<btVector3, 3>;

// What Bullet's connectivity pass records in `a`'s entry for its neighbour `b`, step for step as it
// does it, so the angles match to the bit.
void connect(const Triangle& a, int aIndex, const Triangle& b, btTriangleInfoMap& map) {
    if (((b[1] - b[0]).cross(b[2] - b[0])).length2() <= map.m_zeroAreaThreshold ||
        ((a[1] - a[0]).cross(a[2] - a[0])).length2() <= map.m_zeroAreaThreshold) {
        return;
    }
    int shared = 0;
    int sharedA[3] = {-1, -1, -1};
    int sharedB[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if ((a[i] - b[j]).length2() < map.m_equalVertexThreshold) {
                sharedA[shared] = i;
                sharedB[shared] = j;
                if (++shared >= 3) {
                    return; // the same triangle twice
                }
            }
        }
    }
    if (shared != 2) {
        return;
    }
    // The edge runs V2 to V0, not V0 to V2, so that the signs come out right.
    if (sharedA[0] == 0 && sharedA[1] == 2) {
        sharedA[0] = 2;
        sharedA[1] = 0;
        std::swap(sharedB[0], sharedB[1]);
    }
    const int key = triangleKey(aIndex);
    btTriangleInfo* info = map.find(key);
    if (info == nullptr) {
        map.insert(key, btTriangleInfo());
        info = map.find(key);
    }
    const int sumA = sharedA[0] + sharedA[1];
    const int otherA = 3 - sumA;
    const int otherB = 3 - (sharedB[0] + sharedB[1]);
    btVector3 edge(a[sharedA[1]] - a[sharedA[0]]);
    btVector3 normalA = (a[1] - a[0]).cross(a[2] - a[0]);
    normalA.normalize();
    // b as Bullet orders it: the shared edge reversed, then its third vertex.
    const Triangle bOrdered{b[sharedB[1]], b[sharedB[0]], b[otherB]};
    btVector3 normalB = (bOrdered[1] - bOrdered[0]).cross(bOrdered[2] - bOrdered[0]);
    normalB.normalize();
    edge.normalize();
    btVector3 edgeCrossA = edge.cross(normalA).normalize();
    if (edgeCrossA.dot(a[otherA] - a[sharedA[0]]) < 0) {
        edgeCrossA *= -1;
    }
    btVector3 edgeCrossB = edge.cross(normalB).normalize();
    if (edgeCrossB.dot(b[otherB] - b[sharedB[0]]) < 0) {
        edgeCrossB *= -1;
    }
    btVector3 calculatedEdge = edgeCrossA.cross(edgeCrossB);
    btScalar correctedAngle(0);
    bool isConvex = false;
    if (!(calculatedEdge.length2() < map.m_planarEpsilon)) {
        calculatedEdge.normalize();
        btVector3 calculatedNormalA = calculatedEdge.cross(edgeCrossA);
        calculatedNormalA.normalize();
        const btScalar angle = swingAngle(calculatedNormalA, edgeCrossA, edgeCrossB);
        const btScalar opposite = SIMD_PI - angle;
        isConvex = normalA.dot(edgeCrossB) < 0.;
        correctedAngle = isConvex ? opposite : -opposite;
    }
    // Each of a's edges has its own angle and flags.
    struct EdgeSlot {
        btVector3 axis;
        btScalar* angle;
        int swapFlag;
        int convexFlag;
    };
    EdgeSlot slot;
    switch (sumA) {
    case 1:
        slot = {a[0] - a[1], &info->m_edgeV0V1Angle, TRI_INFO_V0V1_SWAP_NORMALB, TRI_INFO_V0V1_CONVEX};
        break;
    case 2:
        slot = {a[2] - a[0], &info->m_edgeV2V0Angle, TRI_INFO_V2V0_SWAP_NORMALB, TRI_INFO_V2V0_CONVEX};
        break;
    case 3:
        slot = {a[1] - a[2], &info->m_edgeV1V2Angle, TRI_INFO_V1V2_SWAP_NORMALB, TRI_INFO_V1V2_CONVEX};
        break;
    default:
        return;
    }
    const btQuaternion turn(slot.axis, -correctedAngle);
    if (quatRotate(turn, normalA).dot(normalB) < 0) {
        info->m_flags |= slot.swapFlag;
    }
    *slot.angle = -correctedAngle;
    if (isConvex) {
        info->m_flags |= slot.convexFlag;
    }
}

float positiveZero(float v) {
    return v + 0.0f; // -0 and +0 are one position
}

struct Position {
    float x, y, z;
    int vertex;
    bool samePlace(const Position& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator<(const Position& o) const {
        if (x != o.x) {
            return x < o.x;
        }
        if (y != o.y) {
            return y < o.y;
        }
        return z < o.z;
    }
};

// One id per distinct position, so triangles meeting at the same place share ids even where the mesh
// gives them vertices of their own. Empty when two distinct positions lie closer together than Bullet's
// threshold for one vertex, which the ids cannot say.
std::vector<int> weldVertices(const std::vector<float>& xyz, btScalar equalThreshold) {
    const size_t count = xyz.size() / 3;
    std::vector<Position> sorted(count);
    for (size_t v = 0; v < count; ++v) {
        sorted[v] = {positiveZero(xyz[3 * v]), positiveZero(xyz[3 * v + 1]), positiveZero(xyz[3 * v + 2]),
                     static_cast<int>(v)};
    }
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> weld(count);
    std::vector<Position> distinct;
    for (size_t i = 0; i < count; ++i) {
        if (distinct.empty() || !distinct.back().samePlace(sorted[i])) {
            distinct.push_back(sorted[i]);
        }
        weld[static_cast<size_t>(sorted[i].vertex)] = static_cast<int>(distinct.size() - 1);
    }

    // Near neighbours: positions binned in cells far wider than the threshold; a close pair shares a
    // cell unless one of them lies within the threshold of the cell's side.
    constexpr float kCell = 0.01f;
    const float reach = std::sqrt(equalThreshold) * 2.0f;
    struct Binned {
        std::array<int64_t, 3> cell;
        int position;
    };
    std::vector<Binned> bins(distinct.size());
    for (size_t i = 0; i < distinct.size(); ++i) {
        const Position& p = distinct[i];
        bins[i] = {{static_cast<int64_t>(std::floor(p.x / kCell)),
                    static_cast<int64_t>(std::floor(p.y / kCell)),
                    static_cast<int64_t>(std::floor(p.z / kCell))},
                   static_cast<int>(i)};
    }
    std::sort(bins.begin(), bins.end(), [](const Binned& l, const Binned& r) { return l.cell < r.cell; });
    const auto close = [&](int i, int j) {
        const Position& p = distinct[static_cast<size_t>(i)];
        const Position& q = distinct[static_cast<size_t>(j)];
        return (btVector3(p.x, p.y, p.z) - btVector3(q.x, q.y, q.z)).length2() < equalThreshold;
    };
    for (size_t i = 0; i < bins.size(); ++i) {
        for (size_t j = i + 1; j < bins.size() && bins[j].cell == bins[i].cell; ++j) {
            if (close(bins[i].position, bins[j].position)) {
                return {};
            }
        }
        const Position& p = distinct[static_cast<size_t>(bins[i].position)];
        const float coordinate[3] = {p.x, p.y, p.z};
        int step[3] = {0, 0, 0};
        bool nearSide = false;
        for (int axis = 0; axis < 3; ++axis) {
            const float low = static_cast<float>(bins[i].cell[static_cast<size_t>(axis)]) * kCell;
            if (coordinate[axis] - low < reach) {
                step[axis] = -1;
                nearSide = true;
            } else if (low + kCell - coordinate[axis] < reach) {
                step[axis] = 1;
                nearSide = true;
            }
        }
        if (!nearSide) {
            continue;
        }
        // Every neighbouring cell across the sides it is near.
        for (int mask = 1; mask < 8; ++mask) {
            std::array<int64_t, 3> cell = bins[i].cell;
            bool valid = true;
            for (int axis = 0; axis < 3; ++axis) {
                if ((mask & (1 << axis)) != 0) {
                    valid = valid && step[axis] != 0;
                    cell[static_cast<size_t>(axis)] += step[axis];
                }
            }
            if (!valid) {
                continue;
            }
            auto it =
                std::lower_bound(bins.begin(), bins.end(), cell,
                                 [](const Binned& b, const std::array<int64_t, 3>& c) { return b.cell < c; });
            for (; it != bins.end() && it->cell == cell; ++it) {
                if (close(bins[i].position, it->position)) {
                    return {};
                }
            }
        }
    }
    return weld;
}

} // namespace

bool MeshEdgeInfo::build(const std::vector<float>& xyz, const std::vector<int>& indices,
                         btTriangleInfoMap& map) {
    const std::vector<int> weld = weldVertices(xyz, map.m_equalVertexThreshold);
    if (weld.empty() && !xyz.empty()) {
        return false;
    }
    const int triangles = static_cast<int>(indices.size() / 3);
    struct Edge {
        uint64_t key;
        int triangle;
        bool operator<(const Edge& o) const { return key != o.key ? key < o.key : triangle < o.triangle; }
    };
    std::vector<Edge> edges;
    edges.reserve(indices.size());
    for (int t = 0; t < triangles; ++t) {
        const int w[3] = {weld[static_cast<size_t>(indices[3 * t])],
                          weld[static_cast<size_t>(indices[3 * t + 1])],
                          weld[static_cast<size_t>(indices[3 * t + 2])]};
        if (w[0] == w[1] || w[1] == w[2] || w[2] == w[0]) {
            continue; // no area: Bullet skips it on either side of an edge
        }
        for (int e = 0; e < 3; ++e) {
            const auto lo = static_cast<uint64_t>(std::min(w[e], w[(e + 1) % 3]));
            const auto hi = static_cast<uint64_t>(std::max(w[e], w[(e + 1) % 3]));
            edges.push_back({lo << 32 | hi, t});
        }
    }
    std::sort(edges.begin(), edges.end());
    const auto corners = [&](int t) {
        Triangle corner;
        for (int k = 0; k < 3; ++k) {
            const size_t v = static_cast<size_t>(indices[static_cast<size_t>(3 * t + k)]) * 3;
            corner[static_cast<size_t>(k)] = btVector3(xyz[v], xyz[v + 1], xyz[v + 2]);
        }
        return corner;
    };
    // First make sure every edge has at most two triangles: with more, which neighbour Bullet records
    // last depends on the order its tree reports them in.
    for (size_t i = 0; i + 2 < edges.size(); ++i) {
        if (edges[i].key == edges[i + 2].key) {
            return false;
        }
    }
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        if (edges[i].key != edges[i + 1].key) {
            continue;
        }
        const int first = edges[i].triangle;
        const int second = edges[i + 1].triangle;
        const Triangle a = corners(first);
        const Triangle b = corners(second);
        connect(a, first, b, map);
        connect(b, second, a, map);
        ++i;
    }
    return true;
}

} // namespace kr
