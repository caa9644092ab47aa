#include "LogCapture.h"
#include "SplineTestPaths.h"

#include "platform/physics/MeshCollider.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/TrackMesh.h"
#include "platform/spline/TrackMeshBuilder.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::test;

namespace {

class TrackMeshBuild : public SplineScene {
protected:
    // A track object carrying both the path and the mesh, counting mesh-built notices.
    TrackMesh& makeTrack(const std::vector<SplinePoint>& points, const TrackMeshSettings& settings) {
        const Template track{"track", [&](SceneObject& root) {
                                 root.addComponent<SplinePath>().setPoints(points);
                                 TrackMesh& mesh = root.addComponent<TrackMesh>();
                                 mesh.settings = settings;
                                 mesh.onMeshBuilt += [this] { ++notices; };
                             }};
        return *engine.scene().instantiate(track).getComponent<TrackMesh>();
    }

    int notices = 0;
};

TEST_F(TrackMeshBuild, SectionsAndWidthFollowLengthAndSize) {
    TrackMeshSettings settings;
    settings.widthFactor = 2.0f;
    settings.sectionsPerUnit = 0.5f;
    std::vector<SplinePoint> points = straightPath(100.0f, 3);
    points[0].size = 2.0f;
    points[1].size = 4.0f;
    points[2].size = 6.0f;
    const MeshData& mesh = makeTrack(points, settings).mesh();

    ASSERT_EQ(mesh.vertexCount(), 2u * 51u) << "100 units at 0.5 a unit: 51 sections of two vertices";
    EXPECT_EQ(mesh.triangleCount(), 2u * 50u);
    EXPECT_EQ(mesh.normals.size(), mesh.vertexCount());
    EXPECT_EQ(mesh.uvs.size(), mesh.vertexCount());
    EXPECT_EQ(mesh.colors.size(), mesh.vertexCount());
    const float widths[] = {4.0f, 8.0f, 12.0f}; // size x widthFactor at the start, middle and end
    for (int k = 0; k < 3; ++k) {
        const size_t section = static_cast<size_t>(k) * 25u;
        const Vec3 left = mesh.positions[2 * section];
        const Vec3 right = mesh.positions[2 * section + 1];
        EXPECT_NEAR(Vec3::distance(left, right), widths[k], 1e-4f) << "section " << section;
        EXPECT_LT(left.x, right.x) << "the second vertex of a section is on the right";
    }
}

TEST_F(TrackMeshBuild, FacesLookOutOfTheSurfaceAndItsSides) {
    for (const TrackSides sides : {TrackSides::None, TrackSides::Curbs, TrackSides::Walls}) {
        TrackMeshSettings settings;
        settings.sides = sides;
        TrackMesh& track = makeTrack(hillyPath(), settings);
        const MeshData& mesh = track.mesh();
        const float length = track.object().getComponent<SplinePath>()->length();
        const auto sections = static_cast<size_t>(TrackMeshBuilder::sectionCount(length, settings));
        EXPECT_EQ(mesh.vertexCount(), sections * (sides == TrackSides::None ? 2u : 14u));
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Vec3 a = mesh.positions[mesh.indices[i]];
            const Vec3 b = mesh.positions[mesh.indices[i + 1]];
            const Vec3 c = mesh.positions[mesh.indices[i + 2]];
            const Vec3 face = Vec3::cross(b - a, c - a);
            ASSERT_GT(Vec3::dot(face, mesh.normals[mesh.indices[i]]), 0.0f) << "triangle " << i / 3;
        }
        track.object().destroy();
    }
}

TEST_F(TrackMeshBuild, AnnouncesEveryBuildOnceAndBecomesSolidTrack) {
    TrackMesh& track = makeTrack(straightPath(30.0f, 2), {});
    EXPECT_EQ(notices, 1) << "built at creation";
    EXPECT_EQ(track.object().layer(), TrackMesh::kTrackLayer);
    const MeshCollider* collider = track.object().getComponent<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->vertices(), track.mesh().positions);
    EXPECT_EQ(collider->indices(), track.mesh().indices);

    // Objects placed during the first frame subscribe after the creation build; one more build
    // after that frame tells them the surface is ready.
    for (int frame = 0; frame < 3; ++frame) {
        engine.runFrame(1.0 / 60.0);
    }
    EXPECT_EQ(notices, 2);

    EXPECT_TRUE(track.build());
    EXPECT_TRUE(track.build());
    EXPECT_EQ(notices, 4);
    EXPECT_EQ(track.object().getComponents<MeshCollider>().size(), 1u) << "rebuilds reuse the collider";
}

TEST_F(TrackMeshBuild, MeshIsInItsOwnObjectsSpace) {
    SplinePath& path = makePath(straightPath(20.0f, 2));
    path.node().setPosition({0.0f, 0.0f, 100.0f});
    SceneObject& child = engine.scene().createObject("surface", &path.node());
    child.node().setLocalPosition({0.0f, 1.0f, 0.0f});
    TrackMesh& mesh = child.addComponent<TrackMesh>(); // finds the path on its parent
    ASSERT_FALSE(mesh.mesh().positions.empty());
    // The path starts at the parent's origin, one unit below the child's.
    EXPECT_NEAR(mesh.mesh().positions.front().y, -1.0f, 1e-5f);
    EXPECT_NEAR(mesh.mesh().positions.front().z, 0.0f, 1e-4f);
}

TEST_F(TrackMeshBuild, RefusesToBuildWithoutAPathOrWithBadSettings) {
    LogCapture log;
    TrackMesh& orphan = engine.scene().createObject("orphan").addComponent<TrackMesh>();
    EXPECT_FALSE(orphan.build());
    EXPECT_TRUE(orphan.mesh().positions.empty());

    TrackMesh& track = makeTrack(straightPath(30.0f, 2), {});
    const size_t vertices = track.mesh().vertexCount();
    track.settings.sectionsPerUnit = 0.0f;
    EXPECT_FALSE(track.build());
    EXPECT_EQ(track.mesh().vertexCount(), vertices) << "the last good mesh stays";
    EXPECT_EQ(notices, 1) << "a failed build is not announced";
    EXPECT_EQ(log.errors.size(), 3u) << "orphan at creation, orphan build, bad settings";
}

} // namespace
