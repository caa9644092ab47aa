#include "platform/physics/MeshEdgeInfo.h"

#include "platform/spline/SplineCurve.h"
#include "platform/spline/TrackMeshBuilder.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletCollisionCommon.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kr::MeshEdgeInfo;
using kr::Vec3;

struct Mesh {
    std::vector<float> xyz;
    std::vector<int> indices;
};

// Bullet's own pass over the same arrays, the answer ours must give.
void bulletEdgeInfo(Mesh& mesh, btTriangleInfoMap& map) {
    btTriangleIndexVertexArray array(static_cast<int>(mesh.indices.size() / 3), mesh.indices.data(),
                                     3 * static_cast<int>(sizeof(int)), static_cast<int>(mesh.xyz.size() / 3),
                                     mesh.xyz.data(), 3 * static_cast<int>(sizeof(float)));
    btBvhTriangleMeshShape shape(&array, true, true);
    btGenerateInternalEdgeInfo(&shape, &map);
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Every triangle's entry: present in both or in neither, with the same flags and angles to the bit.
void expectSameInfo(const Mesh& mesh, const btTriangleInfoMap& ours, const btTriangleInfoMap& bullets) {
    ASSERT_EQ(ours.size(), bullets.size());
    int compared = 0;
    for (int t = 0; t < static_cast<int>(mesh.indices.size() / 3); ++t) {
        const btTriangleInfo* a = ours.find(t);
        const btTriangleInfo* b = bullets.find(t);
        ASSERT_EQ(a == nullptr, b == nullptr) << "triangle " << t;
        if (a == nullptr) {
            continue;
        }
        ++compared;
        EXPECT_EQ(a->m_flags, b->m_flags) << "triangle " << t;
        EXPECT_TRUE(sameBits(a->m_edgeV0V1Angle, b->m_edgeV0V1Angle)) << "triangle " << t;
        EXPECT_TRUE(sameBits(a->m_edgeV1V2Angle, b->m_edgeV1V2Angle)) << "triangle " << t;
        EXPECT_TRUE(sameBits(a->m_edgeV2V0Angle, b->m_edgeV2V0Angle)) << "triangle " << t;
    }
    EXPECT_GT(compared, 0);
}

// A banked, climbing S-bend with the given sides and an opening in the left one.
Mesh generatedTrack(kr::TrackSides sides) {
    kr::SplineCurve curve;
    curve.build({{{0, 0, 0}, 8.0f, {0, 1, 0}},
                 {{0, 2, 40}, 8.0f, Vec3(0.3f, 1, 0).normalized()},
                 {{30, 5, 70}, 10.0f, Vec3(-0.2f, 1, 0.1f).normalized()},
                 {{30, 3, 120}, 8.0f, {0, 1, 0}}},
                false);
    kr::TrackMeshSettings settings;
    settings.sides = sides;
    settings.sectionsPerUnit = 1.0f;
    settings.openings = {{0.4, 0.55, true}};
    const kr::MeshData built = kr::TrackMeshBuilder::build(curve, settings);
    Mesh mesh;
    for (const Vec3& p : built.positions) {
        mesh.xyz.insert(mesh.xyz.end(), {p.x, p.y, p.z});
    }
    mesh.indices.assign(built.indices.begin(), built.indices.end());
    return mesh;
}

TEST(MeshEdgeInfoTest, GeneratedTracksGetBulletsEdgeAnglesToTheBit) {
    for (const kr::TrackSides sides : {kr::TrackSides::None, kr::TrackSides::Curbs, kr::TrackSides::Walls}) {
        SCOPED_TRACE(static_cast<int>(sides));
        Mesh mesh = generatedTrack(sides);
        btTriangleInfoMap ours;
        ASSERT_TRUE(MeshEdgeInfo::build(mesh.xyz, mesh.indices, ours));
        btTriangleInfoMap bullets;
        bulletEdgeInfo(mesh, bullets);
        expectSameInfo(mesh, ours, bullets);
    }
}

// Two quads folded along x = 1, as four triangles, and what is done to them.
Mesh foldedQuads() {
    Mesh mesh;
    mesh.xyz = {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 2, 0.5f, 0, 2, 0.5f, 1};
    mesh.indices = {0, 2, 1, 1, 2, 3, 1, 3, 4, 4, 3, 5};
    return mesh;
}

TEST(MeshEdgeInfoTest, MeshesItCannotReadExactlyAreLeftToBullet) {
    struct Case {
        const char* name;
        void (*change)(Mesh&);
        bool readable;
    };
    const Case cases[] = {
        {"shared vertices", [](Mesh&) {}, true},
        // Every triangle with vertices of its own, at the same positions: still one mesh.
        {"split vertices",
         [](Mesh& m) {
             std::vector<float> xyz;
             for (int& index : m.indices) {
                 xyz.insert(xyz.end(), m.xyz.begin() + 3 * index, m.xyz.begin() + 3 * index + 3);
                 index = static_cast<int>(xyz.size() / 3 - 1);
             }
             m.xyz = xyz;
         },
         true},
        // A copy of vertex 3 nudged by less than Bullet's threshold for one vertex, used by the last
        // triangle: Bullet still joins it, positions alone cannot.
        {"near duplicate",
         [](Mesh& m) {
             m.xyz.insert(m.xyz.end(), {1.0f + 4e-5f, 0.0f, 1.0f});
             m.indices[10] = 6;
         },
         false},
        // A third triangle on the edge between vertices 1 and 3 (a fin standing on the fold).
        {"three on an edge",
         [](Mesh& m) {
             m.xyz.insert(m.xyz.end(), {1.0f, 1.0f, 0.5f});
             m.indices.insert(m.indices.end(), {1, 6, 3});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh = foldedQuads();
        c.change(mesh);
        btTriangleInfoMap ours;
        EXPECT_EQ(MeshEdgeInfo::build(mesh.xyz, mesh.indices, ours), c.readable);
        if (c.readable) {
            btTriangleInfoMap bullets;
            bulletEdgeInfo(mesh, bullets);
            expectSameInfo(mesh, ours, bullets);
        } else {
            EXPECT_EQ(ours.size(), 0);
        }
    }
}

} // namespace
