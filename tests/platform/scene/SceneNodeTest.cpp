/*
 * Checks how scene nodes combine local and world placement, through parents that move, turn and
 * scale, and through changes of parent. Positions are set on one side of the hierarchy and read on
 * the other, so both directions of the conversion are covered. The nodes belong to objects in the
 * engine's scene, so the engine has to outlive the references.
 */
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

using namespace kr;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST(SceneNode, ChildPlacementComposesWithItsParent) {
    Engine engine;
    SceneNode& parent = engine.scene().createObject("parent").node();
    SceneNode& child = engine.scene().createObject("child", &parent).node();
    parent.setPosition({10, 0, 0});
    parent.setRotation(Quat::euler(0, 90, 0)); // yaw: +Z turns toward +X
    parent.setLocalScale({2, 2, 2});
    child.setLocalPosition({0, 0, 1});
    // The local point (0,0,1) is scaled to (0,0,2), turned by the yaw to (2,0,0), then moved by
    // the parent's position to (12,0,0).
    expectNear(child.position(), {12, 0, 0});
    expectNear(child.forward(), {1, 0, 0});
    expectNear(parent.transformPoint({0, 0, 1}), {12, 0, 0});
    expectNear(parent.inverseTransformPoint({12, 0, 0}), {0, 0, 1});

    child.setPosition({10, 4, 0});
    expectNear(child.position(), {10, 4, 0});
    // The reverse path: (10,4,0) less the parent's (10,0,0) is (0,4,0). The yaw leaves it
    // unchanged, and dividing by the scale of 2 gives (0,2,0).
    expectNear(child.localPosition(), {0, 2, 0});
}

TEST(SceneNode, ReparentingKeepsWorldPlacementOrLocalPlacementOnRequest) {
    Engine engine;
    SceneNode& a = engine.scene().createObject("a").node();
    SceneNode& b = engine.scene().createObject("b").node();
    SceneNode& n = engine.scene().createObject("n").node();
    a.setPosition({5, 0, 0});
    n.setPosition({1, 1, 1});
    n.setParent(&a, true);
    expectNear(n.position(), {1, 1, 1});
    // The world position is kept, so the local one becomes 1 - 5 = -4 on x.
    expectNear(n.localPosition(), {-4, 1, 1});
    n.setParent(&b, false);
    // With false the local position is kept instead. Since b sits at the origin, it is now the
    // world position too.
    expectNear(n.position(), {-4, 1, 1});
    EXPECT_EQ(a.childCount(), 0u);
    EXPECT_EQ(b.child(0), &n);
}

TEST(SceneNode, VersionMovesOnEveryChange) {
    Engine engine;
    SceneNode& n = engine.scene().createObject("n").node();
    const uint64_t v0 = n.version();
    n.setPosition({1, 0, 0});
    const uint64_t v1 = n.version();
    n.setLocalRotation(Quat::euler(0, 10, 0));
    // The version must rise after a world move and again after a local turn, so a holder of an old
    // number can tell that the node has changed.
    EXPECT_LT(v0, v1);
    EXPECT_LT(v1, n.version());
}

TEST(SceneNode, LookAtPointsForwardAtTheTarget) {
    Engine engine;
    SceneNode& n = engine.scene().createObject("n").node();
    n.setPosition({0, 0, 0});
    n.lookAt({3, 0, 3});
    expectNear(n.forward(), Vec3{1, 0, 1}.normalized());
    expectNear(n.up(), {0, 1, 0});
}
