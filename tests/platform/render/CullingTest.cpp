/*
 * Checks that drawing skips what the camera can't show, at three levels. Single spheres go through
 * the view culler, which tells visible, outside and too small apart. Large meshes go through the
 * chunker, whose pieces must add up to exactly the source's triangles. Finally the frame builder
 * draws a scene holding one very long mesh and a few boxes, and the tests read its triangle counts
 * and draw order, before and after the mesh is edited.
 */
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshChunker.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFrameBuilder.h"
#include "platform/render/ViewCuller.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace kr {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class CullingTest : public ::testing::Test {
protected:
    // At the origin looking down +z, 60 degrees tall, seeing from 0.3 to 500 units.
    Camera& addCamera() {
        SceneObject& o = engine_.scene().createObject("Camera");
        Camera& camera = o.addComponent<Camera>();
        camera.setPixelSize(kWidth, kHeight);
        camera.setClipPlanes(0.3f, 500.0f);
        return camera;
    }
    // The height has to match the one addCamera gives the camera: together with the half-angle
    // tangent it turns a radius at some depth into pixels, which decides between Visible and
    // TooSmall.
    static ViewCuller cullerOf(const Camera& camera) {
        const float tanHalf = std::tan(camera.fieldOfView() * mathf::kDegToRad * 0.5f);
        return ViewCuller(camera.viewProjectionMatrix(), camera.viewMatrix(), tanHalf, kHeight);
    }

    Engine engine_;
};

struct CullCase {
    std::string name;
    Vec3 center;
    float radius;
    ViewCuller::Verdict verdict;
};

// Each near miss has a partner that just reaches in. At depth 20 the half width is 6.5: a unit
// sphere at x = -10 ends at -9 and is out, one at -7 reaches -6 and is in. Likewise 520 - 5 stays
// past the far plane at 500, while 505 - 10 comes back inside it.
TEST_F(CullingTest, SpheresAreKeptOnlyWhenInViewAndBigEnoughToSee) {
    using V = ViewCuller::Verdict;
    // The view's half width at depth d is d * tan(30 deg) * 540 / 960 = 0.325 d.
    const std::vector<CullCase> cases = {
        {"ahead", {0, 0, 20}, 1.0f, V::Visible},
        {"behind", {0, 0, -20}, 1.0f, V::OutsideView},
        {"wholly left of the view", {-10, 0, 20}, 1.0f, V::OutsideView},
        {"straddling the left edge", {-7, 0, 20}, 1.0f, V::Visible},
        {"wholly above the view", {0, 15, 20}, 1.0f, V::OutsideView},
        {"beyond the far plane", {0, 0, 520}, 5.0f, V::OutsideView},
        {"reaching back across the far plane", {0, 0, 505}, 10.0f, V::Visible},
        // 0.05 units at 200: 0.05 * 480 / tan(30 deg) / 200 = 0.2 pixels.
        {"a bolt far away", {0, 0, 200}, 0.05f, V::TooSmall},
        {"the same bolt close by", {0, 0, 5}, 0.05f, V::Visible},
        // 0.5 units at 200: 2 pixels.
        {"a wheel far away", {0, 0, 200}, 0.5f, V::Visible},
        {"around the eye", {0, 0, 0.1f}, 0.5f, V::Visible},
    };
    const ViewCuller culler = cullerOf(addCamera());
    for (const CullCase& c : cases) {
        EXPECT_EQ(culler.test(c.center, c.radius), c.verdict) << c.name;
    }
}

// A mesh of `count` small boxes from z = `from` onwards, `spacing` apart, each with its own colour.
Mesh boxRow(int count, float from, float spacing) {
    Mesh row;
    const Mesh box = MeshBuilder::box({1, 1, 1});
    for (int i = 0; i < count; ++i) {
        const Color c(static_cast<float>(i % 7) / 7.0f, static_cast<float>(i % 5) / 5.0f, 0.5f);
        MeshBuilder::append(row, box, Mat4::translation({0, 0, from + static_cast<float>(i) * spacing}), c);
    }
    return row;
}

TEST_F(CullingTest, PiecesOfALargeMeshHoldEveryTriangleOnceWithItsAttributes) {
    // Separate boxes along a line, and a ground whose squares share their corners across cells.
    Mesh ground = MeshBuilder::plane(600, 400, 40);
    for (size_t i = 0; i < ground.colors.size(); ++i) {
        ground.colors[i] = Color(static_cast<float>(i % 11) / 11.0f, static_cast<float>(i % 13) / 13.0f, 0.5f);
    }
    std::vector<Mesh> sources = {boxRow(300, -1500, 10), ground};
    for (Mesh& source : sources) {
        // Each vertex gets its own index as u, so corners that otherwise look alike, such as those
        // shared by neighbouring squares, can be told apart once they are in a piece.
        source.uvs.assign(source.positions.size(), Vec2{});
        for (size_t i = 0; i < source.uvs.size(); ++i) {
            source.uvs[i] = {static_cast<float>(i), 0.5f};
        }
        ASSERT_TRUE(MeshChunker::worthSplitting(source, 80.0f));
        const std::vector<MeshPtr> pieces = MeshChunker::split(source, 80.0f);
        ASSERT_GT(pieces.size(), 20u);

        using Corner = std::tuple<float, float, float, float, float, float, float>;
        const auto corner = [](const Mesh& m, uint32_t i) {
            return Corner{m.positions[i].x, m.positions[i].y, m.positions[i].z, m.normals[i].y,
                          m.uvs[i].x,       m.colors[i].r,    m.colors[i].g};
        };
        // Keyed by the three corners in order and compared exactly, so a piece that rounds an
        // attribute or changes a triangle's corner order is caught as well as one that moves a
        // vertex.
        std::map<std::vector<Corner>, int> triangles;
        for (size_t t = 0; t < source.indices.size(); t += 3) {
            ++triangles[{corner(source, source.indices[t]), corner(source, source.indices[t + 1]),
                         corner(source, source.indices[t + 2])}];
        }
        size_t total = 0;
        for (const MeshPtr& piece : pieces) {
            EXPECT_EQ(piece->validate(), "");
            const Vec3 size = piece->bounds().max - piece->bounds().min;
            // Triangles go into pieces whole, so one that straddles a border sticks out of its
            // cell; the extra 15 units allow for that. Height is left out of the check.
            EXPECT_LE(std::max(size.x, size.z), 80.0f + 15.0f) << "a piece reaches beyond its cell";
            for (size_t t = 0; t < piece->indices.size(); t += 3, ++total) {
                auto it = triangles.find({corner(*piece, piece->indices[t]), corner(*piece, piece->indices[t + 1]),
                                          corner(*piece, piece->indices[t + 2])});
                ASSERT_NE(it, triangles.end()) << "a piece holds a triangle the source has not";
                // The count starts at 1 for a triangle the source holds once. The first piece to
                // hold it brings it to 0, a second would bring it to -1.
                EXPECT_EQ(--it->second, 0) << "a triangle lands in two pieces";
            }
        }
        // With no foreign and no repeated triangles, an equal total proves that none was lost.
        EXPECT_EQ(total, source.triangleCount());
    }
    // 300 boxes 0.1 apart span about 31 units, well below one 80-unit cell, however many triangles
    // they have.
    EXPECT_FALSE(MeshChunker::worthSplitting(boxRow(300, 0, 0.1f), 80.0f)) << "small enough to draw whole";
}

TEST_F(CullingTest, OnlyTheVisiblePiecesOfALevelLongMeshAreDrawnNearestFirst) {
    Camera& camera = addCamera();
    Scene& scene = engine_.scene();
    // Runs from 2,000 units behind the camera to 2,000 ahead, past its far plane.
    const MeshPtr row = MeshBuilder::share(boxRow(400, -2000, 10));
    scene.createObject("Row").addComponent<MeshRenderer>(row, Material::make(Color::white()));
    const MeshPtr box = MeshBuilder::share(MeshBuilder::box({1, 1, 1}));
    // Created out of depth order, so the nearest-first check below can't pass merely because draws
    // keep the order of creation.
    for (const float z : {305.0f, 3.0f, 45.0f}) {
        SceneObject& o = scene.createObject("Box");
        o.node().setPosition({0.3f, 0, z});
        o.addComponent<MeshRenderer>(box, Material::make(Color::white()));
    }

    RenderFrameBuilder builder;
    RenderFrame frame;
    RenderStats stats;
    builder.build(scene, camera, RenderSettings{}, kWidth, kHeight, frame, stats);

    // The boxes of the row from z = 0 to 500 (50 of 400), give or take a piece at either end.
    const int64_t perBox = 12;
    // Twelve triangles a box: 50 row boxes and the 3 loose ones give at least 636. The upper bound
    // leaves 20 more boxes, or 200 units of row, for pieces that are only partly in view.
    EXPECT_GE(stats.triangles, 50 * perBox + 3 * perBox);
    EXPECT_LE(stats.triangles, 70 * perBox + 3 * perBox);
    // Counts components, not pieces: the row is one renderer however many pieces it is cut into,
    // plus the three boxes.
    EXPECT_EQ(stats.meshRenderers, 4);
    EXPECT_GT(stats.culled, 0);

    ASSERT_FALSE(frame.opaque.empty());
    for (size_t i = 1; i < frame.opaque.size(); ++i) {
        EXPECT_LE(frame.opaque[i - 1].depth, frame.opaque[i].depth)
            << "draw " << i << " is nearer than the one before";
    }

    // An edit to the mesh is drawn: its pieces are cut again.
    row->indices.resize(row->indices.size() / 2); // the half behind the camera stays
    // The row was appended from z = -2000 upwards, so the first half of its indices is the 200
    // boxes up to z = -10. The mesh is edited in place and shared with the renderer, so the edit
    // has to be announced before the next build.
    row->markChanged();
    // The assignment runs before the call and yields the same object, so the counters start from
    // zero and nothing carries over from the first build.
    builder.build(scene, camera, RenderSettings{}, kWidth, kHeight, frame, stats = RenderStats{});
    EXPECT_EQ(stats.triangles, 3 * perBox);
}

} // namespace
} // namespace kr
