/*
 * Builds the models and track meshes of a race in throwaway scenes and measures the geometry that
 * comes out. The model tests call a builder on an empty object, gather the world-space bounds of
 * the renderers under it and compare them with size limits. The track tests share a fixture with a
 * flat, winding path and a curbed track mesh, and check how that mesh is split, redrawn after a
 * rebuild and lined with scenery.
 */
#include "content/models/FinishModels.h"
#include "content/models/KartModel.h"
#include "content/models/SceneryStrip.h"
#include "content/models/TrackObjectModels.h"
#include "content/models/TrackSurfaceModel.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/TrackMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace kr {
namespace {

// The limits start inverted, so the first vertex replaces both. If no vertex is found, min stays
// above max, and a renderer count of 0 tells an empty model apart. brokenMesh stays empty while
// the meshes are valid.
struct WorldBounds {
    Vec3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::max()};
    Vec3 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
             -std::numeric_limits<float>::max()};
    int renderers = 0;
    std::string brokenMesh;
};

// Every vertex of every renderer under `root`, in world space.
WorldBounds boundsOf(SceneObject& root) {
    WorldBounds b;
    for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>(true)) {
        ++b.renderers;
        // A renderer with a missing or invalid mesh still counts, but its vertices are left out of
        // the bounds. Only the last such name is kept, which is enough to fail the test and point
        // at a culprit.
        if (!r->mesh() || !r->mesh()->validate().empty()) {
            b.brokenMesh = r->object().name();
            continue;
        }
        const Mat4 toWorld = r->node().localToWorld();
        for (const Vec3& p : r->mesh()->positions) {
            const Vec3 w = toWorld.transformPoint(p);
            b.min = Vec3::min(b.min, w);
            b.max = Vec3::max(b.max, w);
        }
    }
    return b;
}

// Nine points from z = 0 to 320, swinging about 30 to one side near z = 80 and as far to the other
// near z = 240. They all have y = 0, which the flat-surface check below depends on.
std::vector<SplinePoint> curvyPoints() {
    std::vector<SplinePoint> points;
    for (int i = 0; i <= 8; ++i) {
        const float z = static_cast<float>(i) * 40.0f;
        points.push_back({Vec3(std::sin(z * 0.02f) * 30.0f, 0.0f, z), 14.0f, Vec3::up()});
    }
    return points;
}

// Everything a race shows stands on the ground at its node and draws valid meshes.
TEST(ModelsTest, EveryModelStandsOnItsNodeWithValidMeshes) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> build;
        float minHeight;    // the model must reach at least this high
        float hover = 0.0f; // how far above its node the model's lowest point is meant to be
    };
    const Case cases[] = {
        {"kart", [](SceneObject& r) { buildKartModel(r, KartLook::player()); }, 1.0f},
        {"boost pad", [](SceneObject& r) { track_models::buildBoostPad(r); }, 0.05f},
        {"puddle", [](SceneObject& r) { track_models::buildPuddle(r); }, 0.02f},
        {"crate", [](SceneObject& r) { track_models::buildCrate(r); }, 1.5f},
        {"barrier", [](SceneObject& r) { track_models::buildBarrier(r); }, 1.0f},
        {"barrel", [](SceneObject& r) { track_models::buildBarrel(r); }, 1.3f},
        {"cone", [](SceneObject& r) { track_models::buildCone(r); }, 0.9f},
        {"item box", [](SceneObject& r) { track_models::buildItemBox(r); }, 1.5f},
        {"coin", [](SceneObject& r) { track_models::buildCoin(r); }, 1.2f, 0.35f},
        {"fan", [](SceneObject& r) { track_models::buildFan(r); }, 0.3f},
        {"jump pad", [](SceneObject& r) { track_models::buildJumpPad(r); }, 1.1f},
        {"finish ramp", [](SceneObject& r) { finish_models::buildFinishRamp(r, 24.0f, 5.0f, 16.0f); }, 4.9f},
        {"finish arch", [](SceneObject& r) { finish_models::buildFinishArch(r, 16.0f, Color::white()); },
         7.0f},
        {"landing pad",
         [](SceneObject& r) { finish_models::buildLandingPad(r, 8.0f, 8.0f, "x5", Color::white()); }, 0.05f},
        {"crown", [](SceneObject& r) { finish_models::buildCrown(r); }, 0.6f},
    };
    for (const Case& c : cases) {
        Engine engine;
        SceneObject& root = engine.scene().createObject(c.name);
        // The node is off the origin on all three axes, so a builder that placed its parts in
        // world space instead of under the root would miss the expected height.
        root.node().setPosition({10.0f, 5.0f, -3.0f});
        c.build(root);
        const WorldBounds b = boundsOf(root);
        EXPECT_GT(b.renderers, 0) << c.name;
        EXPECT_EQ(b.brokenMesh, "") << c.name;
        // For the coin, with the node at y = 5, the lowest vertex must be within 0.11 of 5.35 and
        // the highest at 6.2 or above. The minimum height is counted from the node, so it includes
        // the hover.
        EXPECT_NEAR(b.min.y, 5.0f + c.hover, 0.11f) << c.name << " should stand on its node";
        EXPECT_GE(b.max.y - 5.0f, c.minHeight) << c.name;
    }
}

// The limits are plain numbers, not read from a collider, so they need a look whenever the kart's
// size changes on purpose. The glider has to span more than twice the greatest width allowed for
// the kart.
TEST(ModelsTest, KartFitsItsColliderAndGliderSpreadsWide) {
    Engine engine;
    SceneObject& visuals = engine.scene().createObject("Visuals");
    buildKartModel(visuals, KartLook::opponent(3));
    const WorldBounds kart = boundsOf(visuals);
    EXPECT_LT(kart.max.x - kart.min.x, 2.0f);
    EXPECT_GT(kart.max.z - kart.min.z, 2.4f);
    EXPECT_LT(kart.max.z - kart.min.z, 3.4f);

    SceneObject& glider = engine.scene().createObject("Glider");
    buildGliderModel(glider, KartLook::player());
    const WorldBounds wings = boundsOf(glider);
    EXPECT_GT(wings.max.x - wings.min.x, 4.0f);
}

TEST(ModelsTest, OpponentLooksDifferFromEachOtherAndFromThePlayer) {
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(KartLook::opponent(i).body, KartLook::player().body) << i;
        // Starting at i + 1 compares each pair once: 15 pairs among six opponents, plus six
        // comparisons with the player. The test is exact inequality, so two close shades would
        // pass.
        for (int j = i + 1; j < 6; ++j) {
            EXPECT_NE(KartLook::opponent(i).body, KartLook::opponent(j).body) << i << " " << j;
        }
    }
}

class TrackSurfaceTest : public ::testing::Test {
protected:
    TrackSurfaceTest() {
        // The tests read the track mesh without calling build() first, so the path gets its points
        // before the mesh component is added, and the side style is set within the same callback.
        SceneObject& object = engine.scene().build("Track", [this](SceneObject& root) {
            path = &root.addComponent<SplinePath>();
            path->setPoints(curvyPoints());
            track = &root.addComponent<TrackMesh>();
            track->settings.sides = TrackSides::Curbs;
        });
        trackObject = &object;
    }
    Engine engine;
    SceneObject* trackObject = nullptr;
    SplinePath* path = nullptr;
    TrackMesh* track = nullptr;
};

TEST_F(TrackSurfaceTest, SplitKeepsEveryTriangleAndRebasesTheSides) {
    const MeshData& data = track->mesh();
    // The side style must be the one the mesh was built with, since it tells the split which
    // layout to expect.
    const TrackSurfaceMeshes split = splitTrackMesh(data, TrackSides::Curbs);
    EXPECT_EQ(split.surface.validate(), "");
    EXPECT_EQ(split.sides.validate(), "");
    // Equal totals mean that no triangle is dropped and no vertex is copied into both halves. The
    // sides have a vertex list of their own, so their indices must be counted from its start.
    EXPECT_EQ(split.surface.indices.size() + split.sides.indices.size(), data.indices.size());
    EXPECT_EQ(split.surface.vertexCount() + split.sides.vertexCount(), data.vertexCount());
    // The surface is flat on this track; every curb vertex stands at or above it.
    for (const Vec3& p : split.surface.positions) {
        EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    }
    float highest = 0.0f;
    for (const Vec3& p : split.sides.positions) {
        highest = std::max(highest, p.y);
    }
    // The road lies at y = 0, so the highest side vertex is the curb height itself.
    EXPECT_NEAR(highest, track->settings.curbHeight, 1e-3f);

    // A mesh of some other layout is drawn whole rather than cut in the wrong place.
    MeshData odd = data;
    // One vertex fewer no longer fits the layout, while the indices stay as they were. The result
    // is not validated here, because an index may still refer to the removed vertex.
    odd.positions.pop_back();
    const TrackSurfaceMeshes whole = splitTrackMesh(odd, TrackSides::Curbs);
    EXPECT_TRUE(whole.sides.positions.empty());
    EXPECT_EQ(whole.surface.indices.size(), data.indices.size());
}

TEST_F(TrackSurfaceTest, RendererFollowsEveryRebuild) {
    attachTrackMeshRenderer(*trackObject, *track);
    std::vector<MeshRenderer*> renderers = trackObject->getComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(renderers.size(), 2u);
    const size_t before = renderers[0]->mesh()->vertexCount();
    // The first renderer draws the road surface, which holds one vertex in seven: 100 there would
    // mean 700 in the whole mesh and 600 in the sides.
    EXPECT_EQ(before * 7, track->mesh().vertexCount());
    track->settings.sectionsPerUnit *= 2.0f;
    ASSERT_TRUE(track->build());
    // The renderer pointers were collected before the rebuild, so the denser mesh has to reach
    // them without attaching again.
    EXPECT_GT(renderers[0]->mesh()->vertexCount(), before);
}

TEST_F(TrackSurfaceTest, SceneryStaysOffTheTrackAndLeavesTheGameGeneratorAlone) {
    // Scenery must not draw from the global generator, or placing props would shift the random
    // numbers that later code gets from it.
    const auto randomBefore = Random::global().state();
    SceneObject& holder = engine.scene().createObject("Scenery");
    holder.node().setPosition({5.0f, 2.0f, 0.0f}); // the strip must ignore its parent's placement
    const int placed = buildSceneryStrip(holder, *path, 1.0f);
    EXPECT_EQ(Random::global().state(), randomBefore);
    EXPECT_GT(placed, 50);

    auto* renderer = holder.getComponentInChildren<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const Mat4 toWorld = renderer->node().localToWorld();
    float closest = std::numeric_limits<float>::max();
    for (const Vec3& local : renderer->mesh()->positions) {
        const Vec3 p = toWorld.transformPoint(local);
        const PathSample s = path->project(p);
        // Height is dropped so that a prop hanging over the road does not pass for one beside it.
        const Vec3 flat{p.x - s.position.x, 0.0f, p.z - s.position.z};
        // Clearance from the road's edge: at size 14 the edge is 7 from the centre line, so a
        // vertex 9 away has 2 to spare. A negative value is over the road, and the test asks for
        // more than 1.
        closest = std::min(closest, flat.length() - s.size * 0.5f);
    }
    EXPECT_GT(closest, 1.0f) << "a prop stands on the driving surface";
}

} // namespace
} // namespace kr
