/*
 * Runs bodies and colliders through a fixture's world and checks where they end up, how fast they
 * move and which contact notices arrive. A test builds its objects, advances the simulation with
 * frames(), then reads node positions and body velocities. Sixty frames make one second, so
 * expected distances follow directly from the speeds. Changes to settings between two frames()
 * calls must show in the steps that follow.
 */
#include "PhysicsFixture.h"

#include "platform/core/Log.h"
#include "platform/physics/SphereCollider.h"

using kr::Vec3;

namespace {

using BodyTest = PhysicsFixture;

// Sets a velocity every step, like a kart controller does.
class VelocityDriver : public kr::Component {
public:
    explicit VelocityDriver(Vec3 v) : velocity_(v) {}
    // Looks the body up on its own object at each step, so the component needs a PhysicsBody
    // beside it. Setting the same velocity repeatedly must not add up.
    void onPhysicsStep() override { object().getComponent<kr::PhysicsBody>()->setVelocity(velocity_); }

private:
    Vec3 velocity_;
};

TEST_F(BodyTest, GravityAcceleratesOnlyBodiesThatUseIt) {
    kr::SceneObject& falling = movingBox("falling", {0, 100, 0}, {0, 0, 0});
    falling.getComponent<kr::PhysicsBody>()->setUseGravity(true);
    kr::SceneObject& floating = movingBox("floating", {10, 100, 0}, {0, 3, 0});
    frames(60);
    EXPECT_NEAR(falling.getComponent<kr::PhysicsBody>()->velocity().y, -9.81f, 0.01f);
    // Stepping in sixtieths of a second instead of continuously can shift the fall by about 9.81 /
    // 120 = 0.08, hence the wide 0.1 tolerance.
    EXPECT_NEAR(falling.node().position().y, 100.0f - 0.5f * 9.81f, 0.1f);
    EXPECT_FLOAT_EQ(floating.getComponent<kr::PhysicsBody>()->velocity().y, 3.0f)
        << "keeps its vertical speed";
    EXPECT_NEAR(floating.node().position().y, 103.0f, 1e-3f);

    world.setGravity({0, 0, 0});
    const Vec3 before = falling.getComponent<kr::PhysicsBody>()->velocity();
    // Without gravity the body should coast: the speed it has gained stays, but no more is added.
    frames(10);
    EXPECT_NEAR(falling.getComponent<kr::PhysicsBody>()->velocity().y, before.y, 1e-4f);
}

TEST_F(BodyTest, SetVelocityReplacesItAndMovesExactlyThatFar) {
    kr::SceneObject& kart = movingBox("kart", {0, 0, 0}, {0, 0, 0});
    kart.addComponent<VelocityDriver>(Vec3{3, 0, 4});
    frames(60);
    EXPECT_NEAR(kart.node().position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(kart.node().position().z, 4.0f, 1e-3f);
    EXPECT_EQ(kart.getComponent<kr::PhysicsBody>()->velocity(), (Vec3{3, 0, 4}));
}

TEST_F(BodyTest, MovingTheNodeTeleportsAndKeepsTheVelocity) {
    kr::SceneObject& kart = movingBox("kart", {0, 0, 0}, {0, 0, 6});
    frames(10);
    kart.node().setPosition({50, 0, 0});
    frames(10);
    EXPECT_NEAR(kart.node().position().x, 50.0f, 1e-4f);
    // Ten frames at speed 6 cover 1 unit. The teleport put z back to 0, so only the second ten
    // frames count; a result of 2 would mean the old position had leaked through.
    EXPECT_NEAR(kart.node().position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(kart.getComponent<kr::PhysicsBody>()->velocity().z, 6.0f, 1e-4f);
}

TEST_F(BodyTest, ColliderOnAChildBelongsToTheBodyAndMovesWithIt) {
    kr::SceneObject& kart = scene().createObject("kart");
    auto& body = kart.addComponent<kr::PhysicsBody>();
    body.setUseGravity(false);
    body.setFreezeRotation(true); // the wall pushes above the centre of mass (the node's origin)
    body.setVelocity({0, 0, 10});
    kr::SceneObject& shell = scene().createObject("shell", &kart.node());
    shell.node().setLocalPosition({0, 0.5f, 0});
    auto& box = shell.addComponent<kr::BoxCollider>(Vec3{1.5f, 1, 2.5f});
    staticBox("wall", {0, 0.5f, 10}, {10, 10, 1});
    // The wall is reached in under a second, so the remaining frames check that the body stays
    // there without sinking in or bouncing off.
    frames(120);

    EXPECT_EQ(box.attachedBody(), &body);
    ASSERT_EQ(body.colliders().size(), 1u);
    // Stopped by the wall: the child's box front (1.25 ahead) rests on the wall's face at z = 9.5.
    EXPECT_NEAR(kart.node().position().z, 9.5f - 1.25f, 0.05f);
    EXPECT_NEAR(shell.node().position().y, 0.5f, 1e-3f);
}

TEST_F(BodyTest, FrozenRotationStaysPutOnASlope) {
    // A box dropped on a 30-degree slope tips onto it unless its rotation is frozen.
    kr::SceneObject& slope = staticBox("slope", {0, 0, 0}, {20, 1, 20});
    slope.node().setRotation(kr::Quat::euler(0, 0, 30));
    // The two boxes sit 8 apart along z, the slope's level direction, so both meet the same
    // incline without touching each other.
    kr::SceneObject& frozen = movingBox("frozen", {0, 3, -4}, {0, 0, 0});
    kr::SceneObject& tipping = movingBox("tipping", {0, 3, 4}, {0, 0, 0});
    for (kr::SceneObject* o : {&frozen, &tipping}) {
        o->getComponent<kr::PhysicsBody>()->setUseGravity(true);
    }
    tipping.getComponent<kr::PhysicsBody>()->setFreezeRotation(false);
    frames(120);
    EXPECT_LT(kr::Quat::angle(frozen.node().rotation(), kr::Quat::identity()), 0.01f);
    EXPECT_GT(kr::Quat::angle(tipping.node().rotation(), kr::Quat::identity()), 10.0f);

    // One locked axis: spin about it is refused, the others stay free.
    auto& body = *tipping.getComponent<kr::PhysicsBody>();
    body.setRotationLocked(false, true, false);
    body.setAngularVelocity({1, 2, 3});
    // The locked y part is dropped on setting, so (1, 2, 3) reads back as (1, 0, 3) without a step
    // in between.
    EXPECT_EQ(body.angularVelocity(), (Vec3{1, 0, 3}));
}

TEST_F(BodyTest, BadSettingsAreRefused) {
    // Silences the log while bad values are passed in; the old sink goes back before the
    // simulation runs on.
    auto previous = kr::Log::setSink([](kr::LogLevel, std::string_view) {});
    kr::SceneObject& kart = movingBox("kart", {0, 0, 0}, {0, 0, 2});
    auto& body = *kart.getComponent<kr::PhysicsBody>();
    EXPECT_FALSE(body.setMass(0.0f));
    EXPECT_FALSE(body.setMass(-1.0f));
    EXPECT_FALSE(body.setMass(std::numeric_limits<float>::quiet_NaN()));
    // The refused calls must leave the earlier mass in place, not a clamped or partly applied one.
    EXPECT_FLOAT_EQ(body.mass(), 1.0f);
    EXPECT_FALSE(body.setDrag(-0.5f));
    body.setVelocity({std::numeric_limits<float>::infinity(), 0, 0});
    EXPECT_EQ(body.velocity(), (Vec3{0, 0, 2})) << "a non-finite velocity would poison the world";
    EXPECT_FALSE(kart.getComponent<kr::BoxCollider>()->setSize({-1, 1, 1}));
    kr::Log::setSink(previous);
    // Steps the world after the refusals, so a bad value that slipped into the simulation would
    // surface as a non-finite position.
    frames(2);
    EXPECT_TRUE(std::isfinite(kart.node().position().x));
}

TEST_F(BodyTest, ResizingAColliderTakesEffectWithoutAnExitAndEnter) {
    kr::SceneObject& kart = movingBox("kart", {0, 0, 0}, {0, 0, 0});
    triggerBox("zone", {0, 0, 2.5f}, {2, 2, 2});
    frames(2);
    EXPECT_TRUE(notices.empty());
    // The zone spans z 1.5 to 3.5. A length of 4 puts the kart's front at 2, inside it; the later
    // 3.5 puts it at 1.75, still inside.
    kart.getComponent<kr::BoxCollider>()->setSize({1, 1, 4});
    frames(2);
    EXPECT_EQ(count("zone enter kart"), 1);
    kart.getComponent<kr::BoxCollider>()->setSize({1, 1, 3.5f});
    frames(2);
    // One enter per side over the whole test: the second resize must not produce an exit followed
    // by a new enter.
    EXPECT_EQ(changes(), (std::vector<std::string>{"kart enter zone", "zone enter kart"}))
        << "still overlapping after a resize";
}

TEST_F(BodyTest, DragSlowsAndKinematicIgnoresGravity) {
    kr::SceneObject& kart = movingBox("kart", {0, 0, 0}, {0, 0, 10});
    kart.getComponent<kr::PhysicsBody>()->setDrag(1.0f);
    kr::SceneObject& lift = scene().createObject("lift");
    lift.node().setPosition({20, 0, 0});
    lift.addComponent<kr::PhysicsBody>().setKinematic(true);
    lift.addComponent<kr::SphereCollider>();
    frames(60);
    // Drag scales the speed by 1 - 1/60 per step, leaving about 3.65 after 60 steps. Continuous
    // decay would give 3.68, which the tolerance of 0.01 tells apart.
    EXPECT_NEAR(kart.getComponent<kr::PhysicsBody>()->velocity().z,
                10.0f * std::pow(1.0f - 1.0f / 60.0f, 60.0f), 0.01f);
    // Compared exactly, because a kinematic body that nothing moves should not drift at all.
    EXPECT_EQ(lift.node().position(), (Vec3{20, 0, 0}));
}

} // namespace
