#include "platform/physics/CapsuleTriangleAlgorithm.h"
#include "platform/physics/ConvexMeshAlgorithm.h"
#include "platform/physics/MeshShape.h"

#include "platform/spline/SplineCurve.h"
#include "platform/spline/TrackMeshBuilder.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using kr::Vec3;

// A banked, climbing S-bend with the given sides and an opening in the left one.
std::unique_ptr<kr::MeshShape> generatedTrack(kr::TrackSides sides) {
    kr::SplineCurve curve;
    curve.build({{{0, 0, 0}, 8.0f, {0, 1, 0}},
                 {{0, 2, 40}, 8.0f, Vec3(0.3f, 1, 0).normalized()},
                 {{30, 5, 70}, 10.0f, Vec3(-0.2f, 1, 0.1f).normalized()},
                 {{30, 3, 120}, 8.0f, {0, 1, 0}}},
                false);
    kr::TrackMeshSettings settings;
    settings.sides = sides;
    settings.openings = {{0.4, 0.55, true}};
    const kr::MeshData built = kr::TrackMeshBuilder::build(curve, settings);
    std::vector<btScalar> xyz;
    for (const Vec3& p : built.positions) {
        xyz.insert(xyz.end(), {p.x, p.y, p.z});
    }
    std::vector<int> indices(built.indices.begin(), built.indices.end());
    return std::make_unique<kr::MeshShape>(
        std::make_unique<kr::MeshStorage>(std::move(xyz), std::move(indices)));
}

bool adjustEdges(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                 const btCollisionObjectWrapper* wrap1, int part1, int index1) {
    if (wrap1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        btAdjustInternalEdgeContacts(point, wrap1, wrap0, part1, index1);
    }
    return false;
}

// Every field of a contact that the solver or the notices read.
struct Point {
    btScalar values[16];
    int ids[4];
};

bool operator==(const Point& a, const Point& b) {
    return std::memcmp(&a, &b, sizeof(Point)) == 0;
}

Point pointOf(const btManifoldPoint& p) {
    Point out{};
    const btVector3* vectors[] = {&p.m_localPointA, &p.m_localPointB, &p.m_positionWorldOnB,
                                  &p.m_normalWorldOnB, &p.m_positionWorldOnA};
    for (int v = 0; v < 5; ++v) {
        for (int i = 0; i < 3; ++i) {
            out.values[v * 3 + i] = (*vectors[v])[i];
        }
    }
    out.values[15] = p.m_distance1;
    out.ids[0] = p.m_partId0;
    out.ids[1] = p.m_partId1;
    out.ids[2] = p.m_index0;
    out.ids[3] = p.m_index1;
    return out;
}

// A kart's collider on the track for two steps (placed, then nudged forward and down), and the
// manifolds' points after each, in the dispatcher's order: with the grid pass registered or with
// Bullet's walk of its tree. Both feed the capsule's triangles to the closed form, as the game does.
std::vector<std::vector<Point>> contacts(kr::MeshShape& track, const btTransform& placement, bool grid,
                                         bool trackFirst) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    kr::CapsuleTriangleAlgorithm::CreateFunc closed;
    closed.fallback =
        configuration.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, &closed);
    kr::ConvexMeshAlgorithm::CreateFunc pass;
    pass.bullet =
        configuration.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE);
    pass.capsuleTriangle = closed.fallback;
    if (grid) {
        dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &pass);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &pass);
    }
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);

    btCollisionObject mesh;
    mesh.setCollisionShape(&track);
    mesh.setWorldTransform(btTransform(btQuaternion::getIdentity(), {3, -1, 2}));
    mesh.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    btCapsuleShapeZ capsule(0.45f, 1.4f);
    btBoxShape flanks({0.6f, 0.25f, 1.1f});
    btCompoundShape compound;
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.45f, 0}), &capsule);
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.75f, 0.1f}), &flanks);
    btCollisionObject kart;
    kart.setCollisionShape(&compound);
    kart.setWorldTransform(placement);
    if (trackFirst) {
        world.addCollisionObject(&mesh);
        world.addCollisionObject(&kart);
    } else {
        world.addCollisionObject(&kart);
        world.addCollisionObject(&mesh);
    }
    gContactAddedCallback = &adjustEdges;

    std::vector<std::vector<Point>> steps;
    for (int step = 0; step < 2; ++step) {
        if (step == 1) {
            btTransform moved = placement;
            moved.setOrigin(placement.getOrigin() + placement.getBasis() * btVector3(0.02f, -0.03f, 0.15f));
            kart.setWorldTransform(moved);
            world.updateSingleAabb(&kart);
        }
        world.performDiscreteCollisionDetection();
        std::vector<Point> points;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                points.push_back(pointOf(manifold->getContactPoint(p)));
            }
        }
        steps.push_back(points);
    }
    gContactAddedCallback = nullptr;
    world.removeCollisionObject(&kart);
    world.removeCollisionObject(&mesh);
    return steps;
}

// Karts dropped all over generated tracks, resting, sunk, hovering within the contact threshold,
// tilted onto curbs and walls: the grid pass leaves every manifold as Bullet's own pass does, to the
// bit and in the same order, whichever of the two the broadphase puts first.
TEST(ConvexMeshTest, KartsGetTheContactsOfBulletsPassToTheBit) {
    for (const kr::TrackSides sides : {kr::TrackSides::Curbs, kr::TrackSides::Walls}) {
        const std::unique_ptr<kr::MeshShape> track = generatedTrack(sides);
        const kr::MeshTriangleGrid& grid = track->grid();
        ASSERT_FALSE(grid.empty());
        std::vector<uint32_t> all;
        grid.meeting({-1e6f, -1e6f, -1e6f}, {1e6f, 1e6f, 1e6f}, all);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        int touching = 0;
        int sideTouches = 0;
        for (int pose = 0; pose < 400; ++pose) {
            const auto& t = grid.triangle(all[random() % all.size()]);
            const btVector3 centre = (t.corners[0] + t.corners[1] + t.corners[2]) / 3;
            const btVector3 up = t.normal.isZero() ? btVector3(0, 1, 0) : t.normal;
            const btScalar height = -0.2f + unit(random) * 0.9f;
            const btQuaternion turn(btVector3(0, 1, 0), unit(random) * 6.2832f);
            const btQuaternion tilt(btVector3(1, 0, 0.3f).normalized(), (unit(random) - 0.5f) * 0.8f);
            const btTransform placement(turn * tilt, centre + up * height + btVector3(3, -1.45f, 2));
            const bool trackFirst = pose % 2 == 0;
            const auto ours = contacts(*track, placement, true, trackFirst);
            const auto bullets = contacts(*track, placement, false, trackFirst);
            ASSERT_EQ(ours.size(), bullets.size());
            for (size_t step = 0; step < ours.size(); ++step) {
                ASSERT_EQ(ours[step].size(), bullets[step].size()) << "pose " << pose << " step " << step;
                for (size_t p = 0; p < ours[step].size(); ++p) {
                    EXPECT_TRUE(ours[step][p] == bullets[step][p]) << "pose " << pose << " step " << step;
                }
            }
            touching += bullets[0].empty() ? 0 : 1;
            sideTouches += (!bullets[0].empty() && btFabs(up.y()) < 0.5f) ? 1 : 0;
        }
        // The poses reach the surface and the sides, not only thin air.
        EXPECT_GT(touching, 150);
        EXPECT_GT(sideTouches, 10);
    }
}

// Every hit a ray reports, in order, keeping the closest as a world's closest-hit callback does.
struct RayHits final : btTriangleRaycastCallback {
    struct Hit {
        btScalar values[4];
        int ids[2];
    };
    std::vector<Hit> hits;

    RayHits(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}

    btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int index) override {
        hits.push_back({{normal.x(), normal.y(), normal.z(), fraction}, {part, index}});
        return fraction;
    }
};

bool sameHits(const RayHits& a, const RayHits& b) {
    return a.hits.size() == b.hits.size() &&
           (a.hits.empty() ||
            std::memcmp(a.hits.data(), b.hits.data(), a.hits.size() * sizeof(RayHits::Hit)) == 0);
}

// Down-rays all over generated tracks, rays skimming corners and edges, long rays every way: the
// grid hands a ray callback the hits Bullet's walk of its tree does, to the bit and in the same order
// (so ties in fraction go the same way).
TEST(ConvexMeshTest, RaysGetTheHitsOfBulletsWalkToTheBit) {
    for (const kr::TrackSides sides : {kr::TrackSides::Curbs, kr::TrackSides::Walls}) {
        const std::unique_ptr<kr::MeshShape> track = generatedTrack(sides);
        const kr::MeshTriangleGrid& grid = track->grid();
        ASSERT_FALSE(grid.empty());
        std::vector<uint32_t> all;
        grid.meeting({-1e6f, -1e6f, -1e6f}, {1e6f, 1e6f, 1e6f}, all);
        btVector3 lo;
        btVector3 hi;
        track->getAabb(btTransform::getIdentity(), lo, hi);
        std::mt19937 random(11);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const auto around = [&](btScalar size) {
            return btVector3(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f) * size;
        };
        std::vector<uint32_t> scratch;
        int hitting = 0;
        for (int ray = 0; ray < 6000; ++ray) {
            btVector3 from;
            btVector3 to;
            const auto& t = grid.triangle(all[random() % all.size()]);
            switch (ray % 3) {
            case 0: { // a kart's down-ray, nearly vertical
                const btVector3 at(lo.x() + unit(random) * (hi.x() - lo.x()), 0,
                                   lo.z() + unit(random) * (hi.z() - lo.z()));
                from = at + btVector3(0, hi.y() + 1, 0);
                to = at + btVector3(0.01f * (unit(random) - 0.5f), lo.y() - 1, 0.01f * (unit(random) - 0.5f));
                break;
            }
            case 1: { // through a corner or along an edge, where the tolerance of the test decides
                const btScalar along = ray % 2 == 0 ? 0 : unit(random);
                const btVector3 target = t.corners[0].lerp(t.corners[1], along);
                const btVector3 reach = around(6);
                from = target + reach;
                to = target - reach;
                break;
            }
            default: { // a ray any way near the surface, across many squares
                from = (t.corners[0] + t.corners[1] + t.corners[2]) / 3 + around(4);
                to = from + around(80);
                break;
            }
            }
            RayHits bullets(from, to);
            track->performRaycast(&bullets, from, to);
            RayHits ours(from, to);
            ASSERT_TRUE(grid.castRay(*track, from, to, ours, scratch)) << "ray " << ray;
            EXPECT_TRUE(sameHits(ours, bullets)) << "ray " << ray;
            hitting += bullets.hits.empty() ? 0 : 1;
        }
        // The rays reach the surface, not only thin air.
        EXPECT_GT(hitting, 3000);
    }

    // A corner just short of a square's side, rays just past it in the next square, straight down or
    // slanting over several rows: the triangle's bounds lie in one square, but its box in the tree and
    // the test's tolerance reach the rays.
    auto corner = std::make_unique<kr::MeshShape>(std::make_unique<kr::MeshStorage>(
        std::vector<btScalar>{0, 0, 0, 0, 0, 10, 3.9997f, 0, 5, 20, 0, 0, 30, 0, 0, 30, 0, 10},
        std::vector<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_FALSE(corner->grid().empty());
    const btVector3 past[][2] = {{{4.0001f, 5, 5}, {4.0001f, -5, 5}}, {{4.0001f, 5, -3}, {4.0001f, -5, 13}}};
    std::vector<uint32_t> scratch;
    for (const auto& [from, to] : past) {
        RayHits bullets(from, to);
        corner->performRaycast(&bullets, from, to);
        RayHits ours(from, to);
        ASSERT_TRUE(corner->grid().castRay(*corner, from, to, ours, scratch));
        ASSERT_EQ(bullets.hits.size(), 1u);
        EXPECT_TRUE(sameHits(ours, bullets)) << "ray to " << to.z();
    }
}

} // namespace
