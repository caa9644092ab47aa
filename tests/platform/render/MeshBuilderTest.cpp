/*
 * Checks the geometry that MeshBuilder produces and the faults that Mesh validation reports, all
 * on the CPU without a renderer. The parameterised shape test passes a freshly built mesh and a
 * function giving the outward direction to expectFacesOutward, which compares each triangle's
 * winding with both its normals and that direction. The remaining tests look at sizes, merging,
 * smoothing and validation messages. Several of them rely on the order in which the builder lays
 * out its vertices, so a change of that order breaks them even when the shape stays the same.
 */
#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace kr {
namespace {

// Every triangle must be wound to face the way its vertex normals point and, for these closed or
// flat shapes, away from the inside: a wrong winding makes faces vanish under back-face culling.
void expectFacesOutward(const Mesh& mesh, const std::function<Vec3(const Vec3&)>& outwardAt) {
    // An empty string means the mesh is valid. This has to come first, because the loop below
    // follows the indices into the arrays without checking them.
    ASSERT_EQ(mesh.validate(), "");
    ASSERT_GT(mesh.triangleCount(), 0u);
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vec3& a = mesh.positions[mesh.indices[i]];
        const Vec3& b = mesh.positions[mesh.indices[i + 1]];
        const Vec3& c = mesh.positions[mesh.indices[i + 2]];
        // The order of the corners decides the side: (0,0,0), (0,0,1), (1,0,0) gives (0,1,0), a
        // face that looks up. Swapping the last two would turn it down.
        const Vec3 face = Vec3::cross(b - a, c - a);
        // A triangle with almost no area has no dependable direction, so testing its winding would
        // give a random answer.
        if (face.length() < 1e-7f) {
            continue; // degenerate sliver at a pole or tip
        }
        const Vec3 n = face.normalized();
        const Vec3 averaged = (mesh.normals[mesh.indices[i]] + mesh.normals[mesh.indices[i + 1]] +
                               mesh.normals[mesh.indices[i + 2]])
                                  .normalized();
        // Allows up to about 72 degrees between the face and its averaged normals, since smooth
        // normals on a coarse shape lean away from the flat face.
        ASSERT_GT(Vec3::dot(n, averaged), 0.3f) << "triangle " << i / 3 << " disagrees with its normals";
        // Tested at the middle of the triangle. Only the sign matters, so the outward function
        // need not return a unit vector.
        ASSERT_GT(Vec3::dot(n, outwardAt((a + b + c) / 3.0f)), 0.0f)
            << "triangle " << i / 3 << " faces inward";
    }
}

// For a shape centred on the origin that bulges outwards everywhere, the point itself already
// gives the direction away from the inside.
Vec3 fromOrigin(const Vec3& p) {
    return p;
}

// Holds a function rather than a finished mesh, so the shape is built while its own test runs.
struct ShapeCase {
    const char* name;
    std::function<Mesh()> make;
    std::function<Vec3(const Vec3&)> outward;
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, IsValidAndFacesOutward) {
    expectFacesOutward(GetParam().make(), GetParam().outward);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"Box",
                  [] {
                      return MeshBuilder::box({2, 1, 3});
                  },
                  fromOrigin},
        ShapeCase{"Cylinder", [] { return MeshBuilder::cylinder(1, 2, 12); }, fromOrigin},
        ShapeCase{"Cone", [] { return MeshBuilder::cone(1, 2, 12); }, fromOrigin},
        ShapeCase{"Sphere", [] { return MeshBuilder::sphere(1.5f, 16, 8); }, fromOrigin},
        ShapeCase{"Torus", [] { return MeshBuilder::torus(2, 0.5f, 16, 8); },
                  [](const Vec3& p) { return p - Vec3(p.x, 0, p.z).normalized() * 2.0f; }},
        ShapeCase{"Ring", [] { return MeshBuilder::ring(1, 2, 16); }, [](const Vec3&) { return Vec3::up(); }},
        ShapeCase{"Quad", [] { return MeshBuilder::quad(2, 1); }, [](const Vec3&) { return Vec3::back(); }},
        ShapeCase{"Plane", [] { return MeshBuilder::plane(4, 4, 3); },
                  [](const Vec3&) { return Vec3::up(); }},
        ShapeCase{"Ribbon",
                  [] {
                      // The path bends sideways and climbs, yet its faces must still look upwards
                      // all along.
                      return MeshBuilder::ribbon({{{0, 0, 0}}, {{1, 0, 3}}, {{0, 1, 6}}, {{-2, 1, 8}}});
                  },
                  [](const Vec3&) { return Vec3::up(); }},
        ShapeCase{"FlattenedSphere",
                  [] {
                      Mesh m = MeshBuilder::sphere(1, 8, 6);
                      // Works on the mesh in place, after which winding and normals must still
                      // agree.
                      MeshBuilder::flatten(m);
                      return m;
                  },
                  fromOrigin},
        ShapeCase{"MirroredMerge",
                  [] {
                      Mesh m;
                      // Mirroring one axis turns the winding round: a triangle facing up, (0,0,0),
                      // (0,0,1), (1,0,0), faces down once x is negated. The merge has to make up
                      // for that, or the box would show its inside.
                      MeshBuilder::append(m, MeshBuilder::box({1, 1, 1}), Mat4::scaling({-1, 1, 1}));
                      return m;
                  },
                  fromOrigin}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MeshBuilder, SizesMatchTheArguments) {
    const Bounds box = MeshBuilder::box({2, 4, 6}).bounds();
    EXPECT_FLOAT_EQ(box.max.x - box.min.x, 2.0f);
    EXPECT_FLOAT_EQ(box.max.y - box.min.y, 4.0f);
    EXPECT_FLOAT_EQ(box.max.z - box.min.z, 6.0f);
    // The height is centred on the origin, so a cone of height 3 reaches from -1.5 to 1.5.
    const Bounds cone = MeshBuilder::cone(1, 3).bounds();
    EXPECT_FLOAT_EQ(cone.min.y, -1.5f);
    EXPECT_FLOAT_EQ(cone.max.y, 1.5f);
    // Ribbon edges sit half the point's width either side of the path.
    const Mesh ribbon = MeshBuilder::ribbon({{{0, 0, 0}, Vec3::up(), 4.0f}, {{0, 0, 10}, Vec3::up(), 2.0f}});
    // Each path point gives two neighbouring vertices, left then right. The first point has width
    // 4 and owns vertices 0 and 1, the second has width 2 and owns 2 and 3.
    EXPECT_FLOAT_EQ(Vec3::distance(ribbon.positions[0], ribbon.positions[1]), 4.0f);
    EXPECT_FLOAT_EQ(Vec3::distance(ribbon.positions[2], ribbon.positions[3]), 2.0f);
    EXPECT_LT(ribbon.positions[0].x, ribbon.positions[1].x) << "first edge is the left one";
    // A single point has no length to span, so the result is an empty mesh.
    EXPECT_TRUE(MeshBuilder::ribbon({{{0, 0, 0}}}).positions.empty());
}

TEST(MeshBuilder, AppendMovesTurnsAndTintsThePart) {
    Mesh merged = MeshBuilder::box({1, 1, 1}, Color(1, 1, 1));
    // Appended vertices go behind the existing ones, so the old count is also the index of the
    // part's first vertex, used further down.
    const size_t before = merged.vertexCount();
    const Mesh part = MeshBuilder::quad(2, 2, Color(1, 0.5f, 1));
    MeshBuilder::append(merged, part, Mat4::trs({10, 0, 0}, Quat::euler(0, 90, 0), {1, 1, 1}),
                        Color(0.5f, 1, 1));
    ASSERT_EQ(merged.validate(), "");
    EXPECT_EQ(merged.vertexCount(), before + part.vertexCount());
    EXPECT_NEAR(merged.bounds().max.x, 10.0f, 1e-5f) << "a quad turned edge-on to X stays at x = 10";
    // The quad faced -Z; turned by 90 degrees of yaw it faces -X.
    EXPECT_NEAR(merged.normals[before].x, -1.0f, 1e-5f);
    // The tint multiplies the part's own colour: red is 1 * 0.5 and green is 0.5 * 1. Replacing
    // the colour would leave green at 1, and ignoring the tint would leave red at 1.
    EXPECT_FLOAT_EQ(merged.colors[before].r, 0.5f);
    EXPECT_FLOAT_EQ(merged.colors[before].g, 0.5f);
}

TEST(MeshBuilder, SmoothNormalsAverageSharedVertices) {
    // Two cells a side give 3 by 3 vertices, with number 4 in the middle and 3 and 5 beside it
    // along X.
    Mesh m = MeshBuilder::plane(2, 2, 2);
    // Lift the centre vertex: the normals around it tilt away from it, and the centre stays up.
    m.positions[4].y = 1.0f;
    MeshBuilder::smooth(m);
    EXPECT_GT(m.normals[4].y, 0.9f);
    // The ground rises from vertex 3 towards the middle, so its normal leans to -X, and vertex 5
    // mirrors that to +X.
    EXPECT_LT(m.normals[3].x, 0.0f);
    EXPECT_GT(m.normals[5].x, 0.0f);
}

TEST(Mesh, ValidateNamesWhatIsWrong) {
    // Each case damages one thing and names a piece of the message that must appear, so the rest
    // of the wording can change freely.
    struct Case {
        std::function<void(Mesh&)> breakIt;
        const char* mentions;
    };
    const Case cases[] = {
        {[](Mesh& m) { m.indices.push_back(0); }, "multiple of 3"},
        {[](Mesh& m) { m.indices[2] = 1000; }, "refers to vertex 1000"},
        {[](Mesh& m) { m.normals.pop_back(); }, "normals"},
        {[](Mesh& m) { m.uvs.push_back({}); }, "uvs"},
        {[](Mesh& m) { m.colors.resize(1); }, "colours"},
    };
    for (const Case& c : cases) {
        // A new box for each case keeps the faults apart, so the message can only be about the one
        // just made.
        Mesh m = MeshBuilder::box({1, 1, 1});
        c.breakIt(m);
        // The arrays were altered directly, so the mesh is told before it is asked for its error.
        m.markChanged();
        EXPECT_NE(m.validationError().find(c.mentions), std::string::npos) << m.validationError();
    }
}

} // namespace
} // namespace kr
