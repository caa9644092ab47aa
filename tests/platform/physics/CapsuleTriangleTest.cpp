#include "platform/physics/CapsuleTriangleAlgorithm.h"

#include <btBulletCollisionCommon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Point {
    btVector3 normal; // on the mesh, toward the capsule
    btVector3 onMesh;
    btScalar distance;
};

// A capsule (radius 0.5, 2.5 long along its z) placed by `placement` over a quad of two triangles
// folded along x = 0 (the half at x > 0 rises by `fold` per unit), and the contact points Bullet
// reports: with our closed form registered or with its own GJK.
std::vector<Point> contacts(const btTransform& placement, bool closedForm, btScalar fold = 0) {
    std::vector<btScalar> xyz = {-3, 0, -3, 0, 0, -3, -3, 0, 3, 0, 0, 3, 3, 3 * fold, -3, 3, 3 * fold, 3};
    std::vector<int> indices = {0, 2, 1, 1, 2, 3, 1, 3, 4, 4, 3, 5};
    btTriangleIndexVertexArray array(4, indices.data(), 3 * sizeof(int), 6, xyz.data(), 3 * sizeof(btScalar));
    btBvhTriangleMeshShape meshShape(&array, true, true);
    btCapsuleShapeZ capsuleShape(0.5f, 1.5f);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    kr::CapsuleTriangleAlgorithm::CreateFunc closed;
    if (closedForm) {
        closed.fallback =
            configuration.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE);
        dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, &closed);
    }
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject mesh;
    mesh.setCollisionShape(&meshShape);
    btCollisionObject capsule;
    capsule.setCollisionShape(&capsuleShape);
    capsule.setWorldTransform(placement);
    world.addCollisionObject(&mesh);
    world.addCollisionObject(&capsule);
    world.performDiscreteCollisionDetection();

    std::vector<Point> found;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const bool meshIsB = manifold->getBody1() == &mesh;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            found.push_back({meshIsB ? point.m_normalWorldOnB : -point.m_normalWorldOnB,
                             meshIsB ? point.getPositionWorldOnB() : point.getPositionWorldOnA(),
                             point.getDistance()});
        }
    }
    world.removeCollisionObject(&capsule);
    world.removeCollisionObject(&mesh);
    std::sort(found.begin(), found.end(),
              [](const Point& a, const Point& b) { return a.onMesh.x() < b.onMesh.x(); });
    return found;
}

TEST(CapsuleTriangleTest, ContactsAreTheOnesGjkFinds) {
    struct Case {
        const char* name;
        btTransform placement;
        btScalar fold;
    };
    const btQuaternion level = btQuaternion::getIdentity();
    const Case cases[] = {
        {"lying on the flat, sunk 1 cm", btTransform(level, {-1.3f, 0.49f, 0.4f}), 0},
        {"hovering within the contact threshold", btTransform(level, {-1.3f, 0.51f, 0.4f}), 0},
        {"one end down, tilted along its length",
         btTransform(btQuaternion({1, 0, 0}, 0.3f), {-1.0f, 0.8f, 0}), 0},
        {"across the fold, on its rising half",
         btTransform(btQuaternion({0, 1, 0}, 1.2f), {0.2f, 0.52f, 0.3f}), 0.25f},
        {"in the valley of a fold", btTransform(btQuaternion({0, 1, 0}, 1.5708f), {0.0f, 0.45f, 0.0f}),
         -0.2f},
        {"out past the mesh's edge, touching its rim", btTransform(level, {-3.3f, 0.3f, 0.0f}), 0},
        {"tipped across the mesh's rim, nearest to it mid-axis",
         btTransform(btQuaternion({0, 0, 1}, 0.54f) * btQuaternion({0, 1, 0}, 1.5708f), {-3.0f, 0.5f, 0.0f}),
         0},
        {"well clear above", btTransform(level, {-1.0f, 2.0f, 0.0f}), 0},
        // Its axis through the triangles: left to Bullet's own algorithm.
        {"axis cutting through", btTransform(btQuaternion({1, 0, 0}, 0.6f), {-1.5f, 0.1f, 0.5f}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Point> gjk = contacts(c.placement, false, c.fold);
        const std::vector<Point> ours = contacts(c.placement, true, c.fold);
        // Touching or not alike; the same deepest point; and every point ours reports is one GJK would
        // give for some triangle: its normal and its depth. (Where the capsule lies flat on a face GJK
        // stops at any point along it, so the points' places and count may differ.)
        ASSERT_EQ(ours.empty(), gjk.empty());
        if (ours.empty()) {
            continue;
        }
        const auto deepest = [](const std::vector<Point>& points) {
            return std::min_element(points.begin(), points.end(),
                                    [](const Point& a, const Point& b) { return a.distance < b.distance; });
        };
        EXPECT_NEAR(deepest(ours)->distance, deepest(gjk)->distance, 1e-4f);
        EXPECT_GT(deepest(ours)->normal.dot(deepest(gjk)->normal), 0.9999f);
        for (const Point& point : ours) {
            const bool matched = std::any_of(gjk.begin(), gjk.end(), [&](const Point& g) {
                return std::fabs(g.distance - point.distance) < 1e-4f && g.normal.dot(point.normal) > 0.9999f;
            });
            EXPECT_TRUE(matched) << "normal " << point.normal.x() << " " << point.normal.y() << " "
                                 << point.normal.z() << ", distance " << point.distance;
        }
    }
    // Lying level across both triangles of the flat half, the capsule keeps a point on each, apart,
    // as GJK's do: not two at one end of its axis, which the manifold would take for one.
    const std::vector<Point> level2 = contacts(cases[0].placement, true);
    ASSERT_EQ(level2.size(), 2u);
    EXPECT_GT((level2[0].onMesh - level2[1].onMesh).length(), 0.1f);
    EXPECT_TRUE(contacts(cases[7].placement, true).empty());
}

} // namespace
