/*
 * Checks the table of numbered physics layers and the mesh validator directly, with no world or
 * stepping. Each layer test builds its own table, so a rename or a cleared pair in one cannot
 * reach another. The mesh test runs one body over a list of cases, where an empty message means
 * the mesh is accepted.
 */
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsLayerTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kr::PhysicsLayers;
using kr::Vec3;

namespace {

TEST(PhysicsLayerTableTest, GameLayersAreNamedWhereTheGameLooksForThem) {
    const kr::PhysicsLayerTable layers;
    EXPECT_EQ(layers.layerFromName("Default"), 0);
    EXPECT_EQ(layers.layerFromName("OutOfRace"), 9);
    EXPECT_EQ(layers.layerFromName("Track"), 10);
    EXPECT_EQ(layers.layerFromName("OffTrack"), 12);
    EXPECT_EQ(layers.layerFromName("LandingPad"), PhysicsLayers::LandingPad);
    EXPECT_EQ(layers.layerFromName("Cart"), PhysicsLayers::Cart);
    EXPECT_EQ(layers.layerName(PhysicsLayers::Track), "Track");
    EXPECT_EQ(layers.layerFromName("Nope"), -1);
    EXPECT_EQ(layers.layerFromName(""), -1) << "unnamed layers are not found by the empty name";
}

TEST(PhysicsLayerTableTest, NamesAreUniqueAndNumbersChecked) {
    kr::PhysicsLayerTable layers;
    EXPECT_TRUE(layers.setLayerName(20, "Water"));
    EXPECT_EQ(layers.layerFromName("Water"), 20);
    EXPECT_FALSE(layers.setLayerName(21, "Water")) << "taken by 20";
    EXPECT_TRUE(layers.setLayerName(20, "Water")) << "renaming to its own name is fine";
    EXPECT_FALSE(layers.setLayerName(32, "Far"));
    EXPECT_FALSE(layers.setLayerName(-1, "Neg"));
    EXPECT_EQ(layers.layerName(32), "");
}

TEST(PhysicsLayerTableTest, MatrixIsSymmetricAndMasksFollowIt) {
    kr::PhysicsLayerTable layers;
    EXPECT_TRUE(layers.layersCollide(3, 7));
    EXPECT_TRUE(layers.setLayersCollide(3, 7, false));
    EXPECT_FALSE(layers.layersCollide(3, 7));
    EXPECT_FALSE(layers.layersCollide(7, 3));
    // Layers start out colliding with all 32, so turning one pair off leaves a single zero bit on
    // each side: bit 7 in layer 3's mask and bit 3 in layer 7's.
    EXPECT_EQ(layers.collisionMask(3), ~PhysicsLayers::maskOf(7));
    EXPECT_EQ(layers.collisionMask(7), ~PhysicsLayers::maskOf(3));
    EXPECT_TRUE(layers.setLayersCollide(31, 31, false));
    EXPECT_FALSE(layers.layersCollide(31, 31));
    EXPECT_FALSE(layers.setLayersCollide(0, 32, false));
    // A number outside 0 to 31 collides with nothing: the query answers false and the mask is 0.
    EXPECT_FALSE(layers.layersCollide(0, 40));
    EXPECT_EQ(layers.collisionMask(-3), 0u);
}

struct MeshCase {
    const char* name;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    const char* problem; // a fragment of the message, or "" for a good mesh
};

class MeshValidationTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshValidationTest, BadMeshesAreNamedPrecisely) {
    const MeshCase& c = GetParam();
    const std::string problem = kr::MeshCollider::validateMesh(c.vertices, c.indices);
    // Good meshes need an exact comparison, because find("") succeeds at position 0 of whatever
    // message comes back and would let a real problem pass.
    if (std::string(c.problem).empty()) {
        EXPECT_EQ(problem, "");
    } else {
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

const std::vector<Vec3> kTriangle{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};

// In indexPastEnd the count of 3 is fine, but position 2 holds 3 while the valid indices are 0 to
// 2. The case names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshValidationTest,
    ::testing::Values(MeshCase{"good", kTriangle, {0, 1, 2}, ""}, MeshCase{"empty", {}, {}, ""},
                      MeshCase{"partialTriangle", kTriangle, {0, 1}, "not a multiple of 3"},
                      MeshCase{"indexPastEnd", kTriangle, {0, 1, 3}, "index 2 is 3, past the 3 vertices"},
                      MeshCase{"nanVertex",
                               {{0, 0, 0}, {std::nanf(""), 0, 0}, {0, 0, 1}},
                               {0, 1, 2},
                               "vertex 1 is not finite"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
