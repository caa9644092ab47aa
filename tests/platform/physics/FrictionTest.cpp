#include "PhysicsFixture.h"

#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

#include <limits>

using kr::Vec3;

namespace {

using FrictionTest = PhysicsFixture;

// Sets the same velocity every step, as a kart controller does, keeping the body's own vertical speed.
class CruiseDriver : public kr::Component {
public:
    explicit CruiseDriver(Vec3 v) : velocity_(v) {}
    void onPhysicsStep() override {
        auto& body = *object().getComponent<kr::PhysicsBody>();
        body.setVelocity({velocity_.x, body.velocity().y, velocity_.z});
    }

private:
    Vec3 velocity_;
};

// A kart-like capsule body resting on the ground under gravity, driven at 10 units/s along z.
kr::SceneObject& cruiser(kr::Scene& scene, const std::string& name, float x) {
    kr::SceneObject& o = scene.createObject(name);
    o.node().setPosition({x, 0.5f, 0});
    auto& body = o.addComponent<kr::PhysicsBody>();
    body.setFreezeRotation(true);
    o.addComponent<kr::CapsuleCollider>(0.5f, 2.5f, kr::CapsuleAxis::Z);
    o.addComponent<CruiseDriver>(Vec3{0, 0, 10});
    return o;
}

TEST_F(FrictionTest, ABodyWithoutFrictionCruisesAtItsSetSpeedOverBoxAndMeshGround) {
    world.setGravity({0, -40, 0});
    staticBox("floor", {0, -0.5f, 0}, {20, 1, 400});
    // A triangle floor, as the generated track surface is, beside the box.
    kr::SceneObject& road = scene().createObject("road");
    road.addComponent<kr::MeshCollider>().setMesh({{40, 0, -200}, {60, 0, -200}, {60, 0, 200}, {40, 0, 200}},
                                                  {0, 2, 1, 0, 3, 2});

    kr::SceneObject& rubbing = cruiser(scene(), "rubbing", 0.0f);
    kr::SceneObject& sliding = cruiser(scene(), "sliding", -5.0f);
    kr::SceneObject& onMesh = cruiser(scene(), "onMesh", 50.0f);
    EXPECT_TRUE(sliding.getComponent<kr::PhysicsBody>()->setFriction(0.0f));
    EXPECT_TRUE(onMesh.getComponent<kr::PhysicsBody>()->setFriction(0.0f));
    frames(30); // settle onto the ground
    const float start[] = {rubbing.node().position().z, sliding.node().position().z,
                           onMesh.node().position().z};
    frames(60);
    EXPECT_NEAR(sliding.node().position().z - start[1], 10.0f, 0.01f);
    EXPECT_NEAR(onMesh.node().position().z - start[2], 10.0f, 0.01f);
    // Bullet's default friction brakes a set velocity by (0.5 x 0.5) x 40 units/s² over each step.
    EXPECT_NEAR(rubbing.node().position().z - start[0], 10.0f - 10.0f / 60.0f, 0.02f);
    EXPECT_NEAR(sliding.node().position().y, 0.5f, 0.05f) << "still standing on the floor";
}

TEST_F(FrictionTest, BadFrictionIsRefused) {
    auto previous = kr::Log::setSink([](kr::LogLevel, std::string_view) {});
    auto& body = *movingBox("box", {0, 0, 0}, {0, 0, 0}).getComponent<kr::PhysicsBody>();
    EXPECT_FALSE(body.setFriction(-0.1f));
    EXPECT_FALSE(body.setFriction(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(body.setFriction(std::numeric_limits<float>::infinity()));
    kr::Log::setSink(previous);
    EXPECT_FLOAT_EQ(body.friction(), 0.5f);
}

} // namespace
