/*
 * Steps small scenes of boxes and checks which contact notices reach each side and what they
 * carry. NoticeLog components write into the shared notices list and keep their last contact, so a
 * test runs frames() first and reads both afterwards. Where the velocity at first touch matters,
 * EnterGrab records the enter itself.
 */
#include "PhysicsFixture.h"

using kr::Vec3;

namespace {

using ContactTest = PhysicsFixture;

TEST_F(ContactTest, LandingBoxTouchesOnceWithPointsFacingEachSide) {
    kr::SceneObject& kart = movingBox("kart", {0, 2, 0}, {0, 0, 0});
    kart.getComponent<kr::PhysicsBody>()->setUseGravity(true);
    kr::SceneObject& ground = staticBox("ground", {0, 0, 0}, {20, 1, 20});
    frames(60);

    EXPECT_EQ(changes(),
              (std::vector<std::string>{"kart contact-enter ground", "ground contact-enter kart"}));
    EXPECT_GT(count("kart contact-stay ground"), 10);

    // Each side has its own view of one touch, with self and other swapped and the normal flipped.
    // The ground's top is at 1 / 2 = 0.5, so the points lie there.
    const kr::Contact& kartSide = kart.getComponent<NoticeLog>()->lastContact;
    const kr::Contact& groundSide = ground.getComponent<NoticeLog>()->lastContact;
    ASSERT_FALSE(kartSide.points.empty());
    EXPECT_EQ(kartSide.self, kart.getComponent<kr::BoxCollider>());
    EXPECT_EQ(kartSide.other, ground.getComponent<kr::BoxCollider>());
    EXPECT_NEAR(kartSide.points.front().normal.y, 1.0f, 1e-3f) << "from the ground toward the kart";
    EXPECT_NEAR(kartSide.points.front().position.y, 0.5f, 0.05f);
    ASSERT_EQ(groundSide.points.size(), kartSide.points.size());
    EXPECT_NEAR(groundSide.points.front().normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(kart.node().position().y, 1.0f, 0.05f) << "resting on the ground";

    // Lifted off by code: both sides hear the contact end.
    notices.clear();
    kart.node().setPosition({0, 5, 0});
    frames(2);
    EXPECT_EQ(changes(), (std::vector<std::string>{"kart contact-exit ground", "ground contact-exit kart"}));
}

// Keeps every contact-enter its object gets.
class EnterGrab : public kr::Component {
public:
    // The vector stays the caller's and must outlive every frame that can begin a contact; each
    // contact is copied into it, so it can be read after the callback.
    explicit EnterGrab(std::vector<kr::Contact>& out) : out_(&out) {}
    void onContactEnter(const kr::Contact& c) override { out_->push_back(c); }

private:
    std::vector<kr::Contact>* out_;
};

TEST_F(ContactTest, RelativeVelocityIsOwnMinusOther) {
    std::vector<kr::Contact> kartEnters;
    std::vector<kr::Contact> wallEnters;
    movingBox("kart", {0, 0, 0}, {0, 0, 5}).addComponent<EnterGrab>(kartEnters);
    staticBox("wall", {0, 0, 2}, {2, 2, 0.5f}).addComponent<EnterGrab>(wallEnters);
    // At 5 units/s, 20 frames of 1/60 s cover 1.67 units. The wall's near face is at 2 - 0.25 =
    // 1.75, so the kart's front reaches it in time.
    frames(20);
    ASSERT_EQ(kartEnters.size(), 1u);
    ASSERT_EQ(wallEnters.size(), 1u);
    EXPECT_NEAR(kartEnters[0].relativeVelocity.z, 5.0f, 0.5f) << "driving into the wall";
    EXPECT_NEAR(wallEnters[0].relativeVelocity.z, -5.0f, 0.5f);
    EXPECT_NEAR(kartEnters[0].points.front().normal.z, -1.0f, 1e-3f) << "the wall pushes back";
}

TEST_F(ContactTest, KinematicBodyPushesButIsNotPushed) {
    kr::SceneObject& wall = scene().createObject("wall");
    wall.node().setPosition({0, 0, 3});
    auto& wallBody = wall.addComponent<kr::PhysicsBody>();
    wallBody.setKinematic(true);
    wall.addComponent<kr::BoxCollider>(Vec3{4, 4, 1});
    wall.addComponent<NoticeLog>(notices);
    kr::SceneObject& kart = movingBox("kart", {0, 0, 0}, {0, 0, 10});
    frames(60);
    EXPECT_NEAR(wall.node().position().z, 3.0f, 1e-4f);
    // The wall's near face is at 3 - 0.5 = 2.5, which the kart's front must not pass.
    EXPECT_LT(kart.node().position().z, 2.1f);
    EXPECT_EQ(count("wall contact-enter kart"), 1);

    // Moved by code, the kinematic wall shoves the kart and reports the motion as its velocity.
    for (int i = 0; i < 30; ++i) {
        // One frame is 1/60 s, so -0.1 a frame gives the -6 units/s expected below; 30 frames
        // bring the wall from z = 3 to 0.
        wall.node().setPosition(wall.node().position() + Vec3{0, 0, -0.1f});
        frames(1);
    }
    EXPECT_LT(kart.node().position().z, -0.5f);
    EXPECT_NEAR(wallBody.velocity().z, -6.0f, 0.1f);
}

TEST_F(ContactTest, KinematicAndStaticNeverTouch) {
    kr::SceneObject& lift = scene().createObject("lift");
    lift.addComponent<kr::PhysicsBody>().setKinematic(true);
    lift.addComponent<kr::BoxCollider>();
    lift.addComponent<NoticeLog>(notices);
    staticBox("ground", {0, 0, 0}, {10, 1, 10});
    frames(5);
    // Both objects log, so a notice to either side would fail this.
    EXPECT_TRUE(notices.empty());
}

} // namespace
