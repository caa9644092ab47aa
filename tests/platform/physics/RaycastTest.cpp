/*
 * Checks what a ray cast into the physics world reports: the nearest collider its mask allows,
 * with point, normal and distance, or a miss. The shared setup stacks three slabs on different
 * layers below the origin, and the mask and bad-input suites reuse it with a parameter added. Many
 * rays go out straight after an object is created, with no frame run, so a query has to see new
 * colliders without waiting for a step.
 */
#include "PhysicsFixture.h"

#include "platform/core/Log.h"
#include "platform/physics/DebugDraw.h"
#include "platform/physics/MeshCollider.h"

#include <cmath>
#include <limits>

using kr::PhysicsLayers;
using kr::Vec3;

namespace {

class RaycastTest : public PhysicsFixture {
protected:
    // Each slab is one unit thick, which puts the top faces at y = -0.5, -2.5 and -4.5, and
    // reaches 2 units from the centre in x and z.
    void SetUp() override {
        // Three slabs stacked under the ray, nearest first: track, off-track, default.
        staticBox("track", {0, -1, 0}, {4, 1, 4}, PhysicsLayers::Track);
        staticBox("offtrack", {0, -3, 0}, {4, 1, 4}, PhysicsLayers::OffTrack);
        staticBox("ground", {0, -5, 0}, {4, 1, 4}, PhysicsLayers::Default);
    }
    static std::string nameOf(const std::optional<kr::RaycastHit>& hit) {
        return hit ? hit->collider->object().name() : "miss";
    }
};

struct MaskCase {
    uint32_t mask;
    const char* expected;
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RaycastMaskTest : public RaycastTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RaycastMaskTest, LayerMaskSkipsOtherLayers) {
    const auto hit = world.raycast({0, 10, 0}, Vec3::down(), kr::PhysicsWorld::Unlimited, GetParam().mask);
    EXPECT_EQ(nameOf(hit), GetParam().expected);
}

// With the track's bit cleared both lower slabs qualify, and the nearer one must win. No slab is
// on LandingPad, so that mask misses just as an empty one does.
INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastMaskTest,
    ::testing::Values(MaskCase{~0u, "track"}, MaskCase{PhysicsLayers::maskOf(PhysicsLayers::Track), "track"},
                      MaskCase{PhysicsLayers::maskOf(PhysicsLayers::OffTrack), "offtrack"},
                      MaskCase{~PhysicsLayers::maskOf(PhysicsLayers::Track), "offtrack"},
                      MaskCase{PhysicsLayers::maskOf(PhysicsLayers::Default), "ground"},
                      MaskCase{PhysicsLayers::maskOf(PhysicsLayers::LandingPad), "miss"},
                      MaskCase{0u, "miss"}));

TEST_F(RaycastTest, HitReportsPointNormalAndDistance) {
    // Cast off-centre, so the x and z reported must come from the ray and not from the slab's
    // position.
    const auto hit = world.raycast({1, 10, 0.5f}, Vec3::down(), 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hit->point.y, -0.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 0.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit->distance, 10.5f, 1e-3f);
}

// A mesh turned and moved by its object: rays meet it where its plane lies in the world, and its
// normal comes back turned with it.
TEST_F(RaycastTest, TurnedMeshIsHitWhereItLiesWithItsNormalTurned) {
    kr::SceneObject& ramp = scene().createObject("ramp");
    const Vec3 centre{20, 2, 0};
    const kr::Quat turn = kr::Quat::angleAxis(30.0f, Vec3(0.2f, 0, 1).normalized());
    ramp.node().setPosition(centre);
    ramp.node().setRotation(turn);
    // A flat 10 by 10 quad wound so that its own normal is +y, which the turn then carries to the
    // normal expected below.
    ASSERT_TRUE(ramp.addComponent<kr::MeshCollider>().setMesh(
        {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3}));
    const Vec3 normal = turn * Vec3::up();
    for (const Vec3& origin : {Vec3{20, 10, 0}, Vec3{22.5f, 10, -1.5f}, Vec3{18, 10, 2}}) {
        const auto hit = world.raycast(origin, Vec3::down(), 100.0f);
        ASSERT_TRUE(hit);
        EXPECT_EQ(nameOf(hit), "ramp");
        // Solves for the drop t that puts origin - (0, t, 0) on the plane through centre. Straight
        // above the centre the normal cancels out: 8 * normal.y / normal.y = 8, from y = 10 down
        // to 2.
        const float distance = Vec3::dot(normal, origin - centre) / normal.y;
        EXPECT_NEAR(hit->distance, distance, 1e-3f);
        EXPECT_NEAR(hit->point.y, origin.y - distance, 1e-3f);
        EXPECT_NEAR(hit->normal.x, normal.x, 1e-4f);
        EXPECT_NEAR(hit->normal.y, normal.y, 1e-4f);
        EXPECT_NEAR(hit->normal.z, normal.z, 1e-4f);
    }
}

TEST_F(RaycastTest, LengthShortOfTheSurfaceMisses) {
    // The surface is 10.5 away, so these two lengths fall just short of it and just past it.
    EXPECT_FALSE(world.raycast({0, 10, 0}, Vec3::down(), 10.4f));
    EXPECT_TRUE(world.raycast({0, 10, 0}, Vec3::down(), 10.6f));
}

TEST_F(RaycastTest, UnlimitedRayFromFarAwayIsStillExact) {
    // The ray's nominal end is ~3e38 units away; the hit must not drown in float error.
    const auto hit = world.raycast({0, 4000, 0}, Vec3::down());
    ASSERT_TRUE(hit);
    // Neighbouring floats near 4000 are about 0.00024 apart, so 0.01 allows for rounding but not
    // for a point worked back from the far end.
    EXPECT_NEAR(hit->point.y, -0.5f, 0.01f);
    EXPECT_NEAR(hit->distance, 4000.5f, 0.01f);
    EXPECT_FALSE(world.raycast({0, 4000, 0}, Vec3::up())) << "pointing away from everything";
}

TEST_F(RaycastTest, TriggersAreSkippedUnlessAskedFor) {
    // The pad shares the track's layer and lies above it, so the trigger flag alone decides which
    // of the two is hit.
    triggerBox("boostPad", {0, 2, 0}, {4, 1, 4}, PhysicsLayers::Track);
    EXPECT_EQ(nameOf(world.raycast({0, 10, 0}, Vec3::down())), "track");
    EXPECT_EQ(nameOf(world.raycast({0, 10, 0}, Vec3::down(), kr::PhysicsWorld::Unlimited, ~0u, true)),
              "boostPad");
}

TEST_F(RaycastTest, RayStartingInsideAColliderPassesThroughIt) {
    // A kart casting down from its own centre sees the ground, not itself.
    kr::SceneObject& kart = movingBox("kart", {0, 1, 0}, {0, 0, 0});
    frames(1);
    // The ray starts inside the kart's box and ends at y = -1, just past the track's top at -0.5.
    const auto hit = world.raycast(kart.node().position(), Vec3::down(), 2.0f);
    EXPECT_EQ(nameOf(hit), "track");
    // From outside, the kart is hit like anything else.
    EXPECT_EQ(nameOf(world.raycast({0, 5, 0}, Vec3::down())), "kart");
}

TEST_F(RaycastTest, RaysSeeBodiesWhereTheLastStepLeftThem) {
    kr::SceneObject& kart = movingBox("kart", {0, 5, 0}, {10, 0, 0});
    frames(30); // half a second at 10 units/s
    // The slabs end at x = 2, so a ray at x = 5 would miss if it saw the kart at its starting
    // place.
    const auto hit = world.raycast({5, 10, 0}, Vec3::down());
    EXPECT_EQ(nameOf(hit), "kart");
    EXPECT_NEAR(kart.node().position().x, 5.0f, 1e-3f);
}

TEST_F(RaycastTest, AMeshIsSeenByTheFirstRayAndStepAfterItIsAdded) {
    // Big enough that its tree is still being built when the ray goes out.
    constexpr uint32_t kSide = 200;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    for (uint32_t z = 0; z <= kSide; ++z) {
        for (uint32_t x = 0; x <= kSide; ++x) {
            vertices.push_back({static_cast<float>(x) - 100.0f, 2.0f, static_cast<float>(z) - 100.0f});
        }
    }
    for (uint32_t z = 0; z < kSide; ++z) {
        for (uint32_t x = 0; x < kSide; ++x) {
            // a and a + 1 are neighbours in x, and b is one row further in z. The first quad gives
            // triangles 0, 201, 1 and 1, 201, 202, both facing up.
            const uint32_t a = z * (kSide + 1) + x;
            const uint32_t b = a + kSide + 1;
            indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    kr::SceneObject& floor = scene().createObject("floor");
    ASSERT_TRUE(floor.addComponent<kr::MeshCollider>().setMesh(vertices, indices));
    // Well clear of the slabs, and right on the diagonal that two triangles share.
    const auto hit = world.raycast({30.5f, 10, 30.5f}, Vec3::down());
    EXPECT_EQ(nameOf(hit), "floor");
    EXPECT_NEAR(hit ? hit->point.y : 0.0f, 2.0f, 1e-4f);

    kr::SceneObject& fresh = scene().createObject("fresh");
    ASSERT_TRUE(fresh.addComponent<kr::MeshCollider>().setMesh(vertices, indices));
    fresh.node().setPosition({0, 3, 0});
    // The box's underside starts at 5.5 and would sink 1.5 units in 30 frames, leaving its centre
    // at 4.5. Resting on the mesh it stays near 5.5, so 5.2 tells the two apart.
    kr::SceneObject& box = movingBox("box", {-30.5f, 6.0f, -30.5f}, {0, -3, 0});
    frames(30);
    EXPECT_GT(box.node().position().y, 5.2f) << "the box stops on the fresh mesh, whose top is at 5";
}

struct BadRay {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float distance;
};

class RaycastBadInputTest : public RaycastTest, public ::testing::WithParamInterface<BadRay> {};

TEST_P(RaycastBadInputTest, MissesWithALoggedError) {
    std::vector<std::string> errors;
    auto previous = kr::Log::setSink([&](kr::LogLevel level, std::string_view m) {
        if (level == kr::LogLevel::Error) {
            errors.emplace_back(m);
        }
    });
    const BadRay& c = GetParam();
    EXPECT_FALSE(world.raycast(c.origin, c.direction, c.distance));
    // Restored before the assertions, because ASSERT_EQ returns on failure and the sink refers to
    // a local vector.
    kr::Log::setSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("raycast"), std::string::npos);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each case spoils one value of a ray that would otherwise hit the track, so the miss can be put
// down to that value.
INSTANTIATE_TEST_SUITE_P(Inputs, RaycastBadInputTest,
                         ::testing::Values(BadRay{"zeroDirection", {0, 10, 0}, {0, 0, 0}, 100.0f},
                                           BadRay{"nanOrigin", {kNaN, 10, 0}, {0, -1, 0}, 100.0f},
                                           BadRay{"infiniteDirection", {0, 10, 0}, {0, -kInf, 0}, 100.0f},
                                           BadRay{"negativeLength", {0, 10, 0}, {0, -1, 0}, -1.0f},
                                           BadRay{"nanLength", {0, 10, 0}, {0, -1, 0}, kNaN}),
                         [](const auto& param) { return std::string(param.param.name); });

#if KR_DEBUG_DRAW
TEST_F(RaycastTest, DebugDrawRecordsRaysAndTriggerVolumes) {
    kr::DebugDraw draw;
    world.setDebugDraw(&draw);
    triggerBox("gate", {0, 5, 0}, {2, 2, 2});
    world.raycast({0, 10, 0}, Vec3::down());
    ASSERT_EQ(draw.lines().size(), 1u);
    EXPECT_EQ(draw.lines()[0].from, (Vec3{0, 10, 0}));
    EXPECT_NEAR(draw.lines()[0].to.y, -0.5f, 1e-3f) << "the line ends at the hit, past the trigger";
    draw.clear();
    frames(1);
    // The three slabs are in the world too but add no lines, so just the trigger volume is drawn.
    EXPECT_EQ(draw.lines().size(), 12u) << "one box's edges";
    // The world outlives draw, so it must let go of the pointer before this body ends.
    world.setDebugDraw(nullptr);
}
#endif

} // namespace
