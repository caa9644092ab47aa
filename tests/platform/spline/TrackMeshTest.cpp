/*
 * Checks the mesh built along a path: its vertex layout, the way its faces look, the side walls
 * and their openings, and the collider and notices that come with a build. Most tests make a track
 * from a template holding a path and a mesh, which builds it at creation, and then read the mesh
 * or call build again. The openings are tested through physics, by casting rays at the finished
 * walls, so the mesh and its collider are checked together. Failed builds must leave the last good
 * mesh in place and announce nothing.
 */
#include "LogCapture.h"
#include "SplineTestPaths.h"

#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/TrackMesh.h"
#include "platform/spline/TrackMeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

using namespace kr;
using namespace kr::test;

namespace {

class TrackMeshBuild : public SplineScene {
protected:
    // A track object carrying both the path and the mesh, counting mesh-built notices.
    TrackMesh& makeTrack(const std::vector<SplinePoint>& points, const TrackMeshSettings& settings) {
        // The path is added before the mesh, and the settings and the subscription are in place
        // before the callback returns. The creation build therefore uses these settings and its
        // notice is counted; with a mesh added outside a template, the build happens before the
        // caller can set anything.
        const Template track{"track", [&](SceneObject& root) {
                                 root.addComponent<SplinePath>().setPoints(points);
                                 TrackMesh& mesh = root.addComponent<TrackMesh>();
                                 mesh.settings = settings;
                                 mesh.onMeshBuilt += [this] { ++notices; };
                             }};
        return *engine.scene().instantiate(track).getComponent<TrackMesh>();
    }

    // Shared by all tracks a test makes, so a test that compares it exactly should make only one
    // through makeTrack.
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
    // Each of the 50 gaps between neighbouring sections is a quad of two triangles.
    EXPECT_EQ(mesh.triangleCount(), 2u * 50u);
    EXPECT_EQ(mesh.normals.size(), mesh.vertexCount());
    EXPECT_EQ(mesh.uvs.size(), mesh.vertexCount());
    EXPECT_EQ(mesh.colors.size(), mesh.vertexCount());
    const float widths[] = {4.0f, 8.0f, 12.0f}; // size x widthFactor at the start, middle and end
    for (int k = 0; k < 3; ++k) {
        // Sections 0, 25 and 50 stand at 0, 50 and 100 units, right on the three points, so each
        // width is that point's own size times 2 with no blending between sizes.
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
        // The count comes from the builder, so the test does not repeat its rounding and checks
        // only how many vertices a section has: 2 when bare, 14 with either kind of side.
        const auto sections = static_cast<size_t>(TrackMeshBuilder::sectionCount(length, settings));
        EXPECT_EQ(mesh.vertexCount(), sections * (sides == TrackSides::None ? 2u : 14u));
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Vec3 a = mesh.positions[mesh.indices[i]];
            const Vec3 b = mesh.positions[mesh.indices[i + 1]];
            const Vec3 c = mesh.positions[mesh.indices[i + 2]];
            const Vec3 face = Vec3::cross(b - a, c - a);
            // The cross product follows the triangle's winding, so a positive dot means that
            // winding and normal agree. A triangle without area gives zero and fails too.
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

    // Objects placed during the first frame subscribe after the creation build; one more notice
    // after that frame tells them the surface is ready, without building it again (a new build
    // hands the collider and the mesh new storage).
    const Vec3* colliderStorage = collider->vertices().data();
    // The addresses are compared and not the contents, because a second build from the same input
    // would give equal contents.
    const Vec3* meshStorage = track.mesh().positions.data();
    for (int frame = 0; frame < 3; ++frame) {
        engine.runFrame(1.0 / 60.0);
    }
    // One notice from creation and one after the first frame; the second and third frames must add
    // none.
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(collider->vertices().data(), colliderStorage) << "the collider was built again";
    EXPECT_EQ(track.mesh().positions.data(), meshStorage) << "the mesh was built again";

    EXPECT_TRUE(track.build());
    EXPECT_TRUE(track.build());
    // Each direct call to build announces itself at once, so two calls take the count from 2 to 4.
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
    // The path starts at z = 100 in the world and the child stands there too. Vertices left in
    // world space would show 100 here instead of 0.
    EXPECT_NEAR(mesh.mesh().positions.front().z, 0.0f, 1e-4f);
}

TEST_F(TrackMeshBuild, RefusesToBuildWithoutAPathOrWithBadSettings) {
    LogCapture log;
    // Added directly and without a path on it or above it, so the build at creation fails and logs
    // the first of the three errors.
    TrackMesh& orphan = engine.scene().createObject("orphan").addComponent<TrackMesh>();
    EXPECT_FALSE(orphan.build());
    EXPECT_TRUE(orphan.mesh().positions.empty());

    TrackMesh& track = makeTrack(straightPath(30.0f, 2), {});
    const size_t vertices = track.mesh().vertexCount();
    track.settings.sectionsPerUnit = 0.0f;
    EXPECT_FALSE(track.build());
    EXPECT_EQ(track.mesh().vertexCount(), vertices) << "the last good mesh stays";
    // The one notice is from the creation build of the track; the orphan has no subscriber.
    EXPECT_EQ(notices, 1) << "a failed build is not announced";
    EXPECT_EQ(log.errors.size(), 3u) << "orphan at creation, orphan build, bad settings";
}

TEST_F(TrackMeshBuild, OpeningsLeaveTheirStretchOfOneEdgeBareAndCloseTheCutEnds) {
    // A straight 100-unit track, 10 wide, along +z: percent p is z = 100 p.
    using Stretches = std::vector<std::pair<float, float>>; // z ranges that keep their wall
    struct Case {
        const char* what;
        std::vector<TrackSideOpening> openings;
        Stretches right;
        Stretches left;
    };
    // The flag picks the edge: true opens the left, false the right. In the merging case 0.3 to
    // 0.5 holds 0.35 to 0.4 and overlaps 0.45 to 0.7, so a single gap from z = 30 to z = 70
    // remains, with no piece of wall or cut end inside it.
    const Case cases[] = {
        {"one opening on the right", {{0.4, 0.6, false}}, {{0, 40}, {60, 100}}, {{0, 100}}},
        {"overlapping and nested openings merge",
         {{0.3, 0.5, false}, {0.35, 0.4, false}, {0.45, 0.7, false}},
         {{0, 30}, {70, 100}},
         {{0, 100}}},
        {"openings past the ends are held to them",
         {{-0.2, 0.1, true}, {0.9, 1.5, false}},
         {{0, 90}},
         {{10, 100}}},
        {"an edge open end to end", {{0.0, 1.0, true}}, {{0, 100}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackMeshSettings settings;
        settings.sides = TrackSides::Walls;
        settings.openings = c.openings;
        TrackMesh& track = makeTrack(straightPath(100.0f, 3, 10.0f), settings);
        const MeshData& mesh = track.mesh();
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Vec3 a = mesh.positions[mesh.indices[i]];
            const Vec3 face =
                Vec3::cross(mesh.positions[mesh.indices[i + 1]] - a, mesh.positions[mesh.indices[i + 2]] - a);
            ASSERT_GT(Vec3::dot(face, mesh.normals[mesh.indices[i]]), 0.0f) << "triangle " << i / 3;
        }
        engine.runFrame(1.0 / 60.0);
        const PhysicsWorld& world = PhysicsWorld::of(engine);
        const auto walled = [](const Stretches& stretches, float z) {
            for (const auto& [from, to] : stretches) {
                // The bounds are strict, but the sampled z values (1.5, 3.5 and so on) never fall
                // on a stretch's end, which is always a multiple of 10 here.
                if (z > from && z < to) {
                    return true;
                }
            }
            return false;
        };
        for (const float side : {1.0f, -1.0f}) {
            const Stretches& expected = side > 0.0f ? c.right : c.left;
            // A kart driving at the edge meets a wall exactly where one is meant to stand.
            for (float z = 1.5f; z < 100.0f; z += 2.0f) {
                // The ray starts above the centre line and runs level across the edge 5 units
                // away. At a height of 0.6 it passes over the flat surface and meets only what
                // stands up from it.
                const bool hit =
                    world.raycast(Vec3(0.0f, 0.6f, z), Vec3(side, 0.0f, 0.0f), 20.0f).has_value();
                EXPECT_EQ(hit, walled(expected, z)) << (side > 0 ? "right" : "left") << " edge at z=" << z;
            }
            // Every cut end is a solid face at the opening's percent: a ray running along the edge
            // from inside the opening meets it.
            for (const auto& [from, to] : expected) {
                // Outward points from the wall into the opening: backwards at the start of a
                // stretch, forwards at its end.
                for (const auto& [end, outward] : {std::pair{from, -1.0f}, std::pair{to, 1.0f}}) {
                    // Ends at 0 and 100 are the ends of the track itself, with no opening beyond
                    // them to cast from.
                    if (end <= 0.0f || end >= 100.0f) {
                        continue;
                    }
                    // Just past the edge at 5, so the ray runs in line with the wall's thickness.
                    // For the stretch from 0 to 40 it starts at z = 45, heads back and must meet
                    // the cut end after 5 units.
                    const Vec3 inOpening(side * 5.15f, 0.6f, end + outward * 5.0f);
                    const auto cap = world.raycast(inOpening, Vec3(0.0f, 0.0f, -outward), 20.0f);
                    ASSERT_TRUE(cap.has_value()) << "end at z=" << end;
                    EXPECT_NEAR(cap->distance, 5.0f, 1e-3f) << "end at z=" << end;
                }
            }
        }
        track.object().destroy();
        // A destroyed object goes at the end of a frame, so one is run here to keep these walls
        // out of the next case's rays.
        engine.runFrame(1.0 / 60.0);
    }
}

TEST_F(TrackMeshBuild, AnOpeningWithoutTwoOrderedFinitePercentsIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One pair for each rule: a NaN start, an infinite end, and a start after its end. NaN needs a
    // check of its own, since every ordering comparison with it is false. Finite percents outside
    // 0 to 1 are not refused; the test above shows them held to the ends.
    for (const auto& [from, to] : {std::pair{nan, 0.5}, std::pair{0.2, inf}, std::pair{0.6, 0.4}}) {
        TrackMeshSettings settings;
        settings.sides = TrackSides::Curbs;
        settings.openings = {{from, to, true}};
        EXPECT_NE(TrackMeshBuilder::validate(settings), "") << from << " to " << to;
    }
}

} // namespace
