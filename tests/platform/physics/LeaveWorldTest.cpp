/*
 * Checks how overlaps and contacts end when one side leaves the world, by comparing recorded
 * notices with exact, ordered lists. The parameterised test lets a kart and a trigger volume
 * overlap, applies the case's leave function, expects the exits on the next step and silence after
 * it, then brings the collider back where the case can. The edge tests cover a destruction inside
 * a notice, a resting contact that loses its ground, and a scene load.
 */
#include "PhysicsFixture.h"

#include <functional>

using kr::Vec3;

namespace {

// A collider leaving the world (deactivated, disabled or destroyed) ends its overlaps with an exit on
// the next step, delivered only to components still live; coming back gives a fresh enter.
struct LeaveCase {
    const char* name;
    std::function<void(kr::SceneObject& kart, kr::SceneObject& zone)> leave;
    std::vector<std::string> expectedExits;
    std::function<void(kr::SceneObject& kart, kr::SceneObject& zone)> comeBack; // empty: gone for good
};

class LeaveWorldTest : public PhysicsFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveWorldTest, ExitOnTheNextStepToTheLiveSideOnly) {
    const LeaveCase& c = GetParam();
    // The one-unit kart sits still in the middle of a six-unit zone, so motion cannot end the
    // overlap and an exit can come only from the leave function.
    kr::SceneObject& kart = movingBox("kart", {0, 0, 0}, {0, 0, 0});
    kr::SceneObject& zone = triggerBox("zone", {0, 0, 0}, {6, 6, 6});
    frames(2);
    ASSERT_EQ(changes(), (std::vector<std::string>{"kart enter zone", "zone enter kart"}));
    notices.clear();

    c.leave(kart, zone);
    EXPECT_TRUE(notices.empty()) << "exits wait for the next step";
    frames(1);
    EXPECT_EQ(changes(), c.expectedExits);
    notices.clear();
    frames(3);
    EXPECT_TRUE(notices.empty()) << "nothing after the exit";

    // An empty std::function tests false, and calling it would throw. The destroy cases must leave
    // it empty, because the objects behind both references are gone by now.
    if (c.comeBack) {
        c.comeBack(kart, zone);
        frames(1);
        EXPECT_EQ(changes(), (std::vector<std::string>{"kart enter zone", "zone enter kart"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, LeaveWorldTest,
    ::testing::Values(LeaveCase{"kartDeactivated",
                                [](kr::SceneObject& k, kr::SceneObject&) { k.setActive(false); },
                                {"zone exit kart"},
                                [](kr::SceneObject& k, kr::SceneObject&) { k.setActive(true); }},
                      LeaveCase{"zoneDeactivated",
                                [](kr::SceneObject&, kr::SceneObject& z) { z.setActive(false); },
                                {"kart exit zone"},
                                [](kr::SceneObject&, kr::SceneObject& z) { z.setActive(true); }},
                      // Only the collider goes: the kart's other components are still live and hear about it.
                      LeaveCase{"kartColliderDisabled",
                                [](kr::SceneObject& k, kr::SceneObject&) {
                                    k.getComponent<kr::BoxCollider>()->setEnabled(false);
                                },
                                {"kart exit zone", "zone exit kart"},
                                [](kr::SceneObject& k, kr::SceneObject&) {
                                    k.getComponent<kr::BoxCollider>()->setEnabled(true);
                                }},
                      LeaveCase{"kartBodyDisabledLeavesAStaticBox",
                                [](kr::SceneObject& k, kr::SceneObject&) {
                                    // The box collider and the log stay enabled, so both sides
                                    // hear the exit. No stay follows it, and enabling the body
                                    // again counts as a fresh enter.
                                    k.getComponent<kr::PhysicsBody>()->setEnabled(false);
                                },
                                {"kart exit zone", "zone exit kart"},
                                [](kr::SceneObject& k, kr::SceneObject&) {
                                    k.getComponent<kr::PhysicsBody>()->setEnabled(true);
                                }},
                      LeaveCase{"kartDestroyed",
                                [](kr::SceneObject& k, kr::SceneObject&) { k.destroy(); },
                                {"zone exit kart"},
                                {}},
                      LeaveCase{"zoneDestroyed",
                                [](kr::SceneObject&, kr::SceneObject& z) { z.destroy(); },
                                {"kart exit zone"},
                                {}}),
    [](const auto& param) { return std::string(param.param.name); });

// A coin destroys itself the moment a kart touches it, inside the enter notice. It is freed at the end
// of that frame, before any later step could report its exit, so the exit goes out as it is destroyed.
class DestroyOnEnter : public kr::Component {
public:
    void onVolumeEnter(kr::Collider&) override { object().destroy(); }
};

using LeaveWorldEdgeTest = PhysicsFixture;

TEST_F(LeaveWorldEdgeTest, ColliderDestroyedInsideItsOwnNoticeStillEndsThePairOnce) {
    // Half a second at 20 units/s carries the kart 10 units, from z = -3 to 7. It touches the coin
    // after about 2 units, which leaves many steps in which a second exit would show up.
    movingBox("kart", {0, 0, -3}, {0, 0, 20});
    kr::SceneObject& coin = triggerBox("coin", {0, 0, 0}, {1, 1, 1});
    coin.addComponent<DestroyOnEnter>();
    frames(30);
    // The coin hears its enter but not its exit, since it is already destroyed when the pair ends.
    EXPECT_EQ(changes(), (std::vector<std::string>{"kart enter coin", "coin enter kart", "kart exit coin"}));
    EXPECT_EQ(scene().findObject("coin"), nullptr);
}

TEST_F(LeaveWorldEdgeTest, ContactEndsWhenTheGroundIsDestroyed) {
    // The kart's underside and the ground's top both lie at y = 0.5, so the kart starts out
    // touching and gravity holds it there.
    kr::SceneObject& kart = movingBox("kart", {0, 1.0f, 0}, {0, 0, 0});
    kart.getComponent<kr::PhysicsBody>()->setUseGravity(true);
    kr::SceneObject& ground = staticBox("ground", {0, 0, 0}, {20, 1, 20});
    frames(30);
    ASSERT_EQ(count("kart contact-enter ground"), 1);

    ground.destroy();
    // Cleared after the destroy, so the exit has to come from the frames that follow.
    notices.clear();
    frames(2);
    EXPECT_EQ(changes(), (std::vector<std::string>{"kart contact-exit ground"}));
}

TEST_F(LeaveWorldEdgeTest, SceneLoadTearsEverythingDownWithoutNotices) {
    // The next scene is empty, so the collider and body counts below can reach 0 only if the old
    // scene's objects are really gone.
    engine.scenes().add("next", [](kr::Scene&) {});
    movingBox("kart", {0, 0, 0}, {0, 0, 0});
    triggerBox("zone", {0, 0, 0}, {6, 6, 6});
    frames(2);
    notices.clear();
    engine.loadScene("next");
    frames(3);
    EXPECT_TRUE(changes().empty());
    EXPECT_EQ(world.colliderCount(), 0u);
    EXPECT_EQ(world.bodyCount(), 0u);
}

} // namespace
