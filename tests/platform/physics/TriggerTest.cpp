#include "PhysicsFixture.h"

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

using kr::PhysicsLayers;
using kr::Vec3;

namespace {

using TriggerTest = PhysicsFixture;

TEST_F(TriggerTest, BodyPassingThroughReportsOneEnterAndOneExitOnBothObjects) {
    movingBox("kart", {0, 0, 0}, {0, 0, 20});
    triggerBox("gate", {0, 0, 10}, {4, 4, 1});
    frames(90);

    const std::vector<std::string> expected{"kart enter gate", "gate enter kart", "kart exit gate",
                                            "gate exit kart"};
    EXPECT_EQ(changes(), expected);
    EXPECT_GT(count("kart stay gate"), 0);
    EXPECT_EQ(count("kart stay gate"), count("gate stay kart"));
}

struct MatrixCase {
    const char* name;
    int kartLayer;
    int triggerLayer;
    int maskedA; // a layer pair switched off in the matrix
    int maskedB;
    bool expectNotices;
};

class TriggerMatrixTest : public PhysicsFixture, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(TriggerMatrixTest, CollisionMatrixDecidesWhetherAnythingIsReported) {
    const MatrixCase& c = GetParam();
    world.setLayersCollide(c.maskedA, c.maskedB, false);
    movingBox("kart", {0, 0, 0}, {0, 0, 20}, c.kartLayer);
    triggerBox("gate", {0, 0, 10}, {4, 4, 1}, c.triggerLayer);
    frames(90);
    EXPECT_EQ(!notices.empty(), c.expectNotices);
}

INSTANTIATE_TEST_SUITE_P(Layers, TriggerMatrixTest,
                         ::testing::Values(MatrixCase{"masked", PhysicsLayers::OutOfRace, 20,
                                                      PhysicsLayers::OutOfRace, 20, false},
                                           MatrixCase{"maskedEitherOrder", PhysicsLayers::OutOfRace, 20, 20,
                                                      PhysicsLayers::OutOfRace, false},
                                           MatrixCase{"otherPairMasked", PhysicsLayers::Cart, 20,
                                                      PhysicsLayers::OutOfRace, 20, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TriggerTest, LayerChangeMidRaceEndsTheOverlap) {
    world.setLayersCollide(PhysicsLayers::OutOfRace, PhysicsLayers::Default, false);
    kr::SceneObject& kart = movingBox("kart", {0, 0, 0}, {0, 0, 0}, PhysicsLayers::Cart);
    triggerBox("zone", {0, 0, 0}, {6, 6, 6});
    frames(2);
    ASSERT_EQ(count("zone enter kart"), 1);

    kart.setLayer(PhysicsLayers::OutOfRace); // knocked out of the race
    frames(3);
    EXPECT_EQ(count("zone exit kart"), 1);
    EXPECT_EQ(count("kart exit zone"), 1);
}

TEST_F(TriggerTest, TwoStaticCollidersNeverReport) {
    triggerBox("zone", {0, 0, 0}, {4, 4, 4});
    staticBox("ground", {0, 0, 0}, {10, 1, 10});
    frames(5);
    EXPECT_TRUE(notices.empty());
}

TEST_F(TriggerTest, OverlapIsTheShapeNotItsBoundingBox) {
    kr::SceneObject& ball = scene().createObject("ball");
    ball.addComponent<kr::SphereCollider>(2.0f).setTrigger(true);
    ball.addComponent<NoticeLog>(notices);
    // Through the corner of the sphere's bounding box; the box's nearest edge passes 2.1 from the centre.
    movingBox("kart", {2.0f, 2.0f, -6.0f}, {0, 0, 10});
    frames(90);
    EXPECT_TRUE(notices.empty());
}

TEST_F(TriggerTest, TriggerOnAChildOfABodyReportsToTheChildAndTheBodyButNotAgainstItsOwnBody) {
    kr::SceneObject& kart = movingBox("kart", {0, 0, 0}, {0, 0, 0});
    kr::SceneObject& sensor = scene().createObject("sensor", &kart.node());
    sensor.addComponent<kr::SphereCollider>(3.0f).setTrigger(true);
    sensor.addComponent<NoticeLog>(notices);
    staticBox("pad", {0, 0, 2.5f}, {1, 1, 1});
    frames(3);

    EXPECT_EQ(sensor.getComponent<kr::SphereCollider>()->attachedBody(),
              kart.getComponent<kr::PhysicsBody>());
    EXPECT_EQ(count("sensor enter pad"), 1);
    EXPECT_EQ(count("kart enter pad"), 1);
    EXPECT_EQ(count("pad enter sensor"), 1);
    EXPECT_EQ(count("kart enter sensor") + count("sensor enter kart"), 0);
    EXPECT_EQ(count("kart contact-enter pad"), 0); // the solid box is 1.5 units away
}

TEST_F(TriggerTest, TriggerRidesWithItsBodyAndSeesWhereTheStepLeftIt) {
    kr::SceneObject& kart = movingBox("kart", {0, 0, 0}, {0, 0, 30});
    kr::SceneObject& sensor = scene().createObject("sensor", &kart.node());
    sensor.addComponent<kr::SphereCollider>(0.5f).setTrigger(true);
    triggerBox("finish", {0, 0, 10}, {10, 10, 0.2f});
    // The sensor reaches z = 10 - 0.1 - 0.5 = 9.4 after 9.4 / 30 s = 18.8 steps.
    frames(18);
    EXPECT_EQ(count("finish enter sensor"), 0);
    frames(1);
    EXPECT_EQ(count("finish enter sensor"), 1);
}

} // namespace

// A trigger ball of radius 1 at the origin and a body's collider placed beside it.
TEST(SphereTriggerEdgeTest, ABallMeetsACapsuleOrATurnedBoxWhereTheirShapesMeet) {
    struct Case {
        const char* name;
        bool capsule; // else a unit box turned 45 degrees about y
        kr::Vec3 position;
        bool touches;
    };
    // The capsule (radius 0.5, 3 long along z) is 1.5 from the ball's centre across its axis and 2.5
    // along it. The box's vertical edge points at the ball; Bullet rounds a box's edges by its 0.04
    // margin, so the edge reaches 0.46 x sqrt 2 + 0.04 = 0.6905 from the box's centre, not 0.7071.
    const Case cases[] = {
        {"capsule side, just in", true, {1.49f, 0, 0}, true},
        {"capsule side, just out", true, {1.51f, 0, 0}, false},
        {"capsule end, just in", true, {0, 0, 2.49f}, true},
        {"capsule end, just out", true, {0, 0, 2.51f}, false},
        {"capsule end, off its axis, where a flat end would touch", true, {0.45f, 0, 2.45f}, false},
        {"box edge, just in", false, {1.6855f, 0, 0}, true},
        {"box edge, inside the sharp corner only", false, {1.6955f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kr::Engine local;
        kr::SceneObject& ball = local.scene().createObject("ball");
        ball.addComponent<kr::SphereCollider>(1.0f).setTrigger(true);
        std::vector<std::string> heard;
        ball.addComponent<NoticeLog>(heard);
        kr::SceneObject& other = local.scene().createObject("other");
        other.node().setPositionAndRotation(
            c.position, c.capsule ? kr::Quat::identity() : kr::Quat::angleAxis(45.0f, kr::Vec3::up()));
        auto& body = other.addComponent<kr::PhysicsBody>();
        body.setUseGravity(false);
        if (c.capsule) {
            other.addComponent<kr::CapsuleCollider>(0.5f, 3.0f, kr::CapsuleAxis::Z);
        } else {
            other.addComponent<kr::BoxCollider>(kr::Vec3{1, 1, 1});
        }
        local.runFrame(1.0 / 60.0);
        EXPECT_EQ(!heard.empty(), c.touches);
    }
}

// A trigger box (4 x 2 x 6) at the origin and a body's collider placed in it, across its faces and
// far from it: deep inside and far away are decided without GJK, near the faces GJK decides.
TEST(BoxTriggerEdgeTest, ACapsuleOrABoxMeetsATriggerBoxWhereTheirShapesMeet) {
    struct Case {
        const char* name;
        bool capsule; // else a unit box
        kr::Vec3 position;
        float turnDegrees; // about y
        bool touches;
    };
    // The capsule has radius 0.5 and is 3 long along its z.
    const Case cases[] = {
        {"capsule in the middle", true, {0, 0, 0}, 0, true},
        {"capsule across the side face, just in", true, {2.49f, 0, 0}, 0, true},
        {"capsule beside the side face, just out", true, {2.51f, 0, 0}, 0, false},
        {"capsule far beside", true, {6, 0, 0}, 0, false},
        {"capsule's end poking in through the far face", true, {0, 0, 4.4f}, 0, true},
        {"capsule lying across the box, turned", true, {0, 0.3f, 0}, 90, true},
        {"capsule above the top", true, {0, 3, 0}, 0, false},
        {"box in the middle, turned", false, {0.5f, 0, 1}, 30, true},
        {"box across the side face, just in", false, {2.45f, 0, 0}, 0, true},
        {"box beside the side face, just out", false, {2.55f, 0, 0}, 0, false},
        {"box far away", false, {-9, 0, 0}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kr::Engine local;
        kr::SceneObject& volume = local.scene().createObject("volume");
        volume.addComponent<kr::BoxCollider>(kr::Vec3{4, 2, 6}).setTrigger(true);
        std::vector<std::string> heard;
        volume.addComponent<NoticeLog>(heard);
        kr::SceneObject& other = local.scene().createObject("other");
        other.node().setPositionAndRotation(c.position, kr::Quat::angleAxis(c.turnDegrees, kr::Vec3::up()));
        auto& body = other.addComponent<kr::PhysicsBody>();
        body.setUseGravity(false);
        if (c.capsule) {
            other.addComponent<kr::CapsuleCollider>(0.5f, 3.0f, kr::CapsuleAxis::Z);
        } else {
            other.addComponent<kr::BoxCollider>(kr::Vec3{1, 1, 1});
        }
        local.runFrame(1.0 / 60.0);
        EXPECT_EQ(!heard.empty(), c.touches);
    }
}
