/*
 * Checks where a row of collectibles is laid when a jump reaches its peak: along the straight
 * glide first, then along the target track once the glide has passed its start. A fake jumper
 * hands the controller a position, junction, gravity and velocity, and the tests find the result
 * by searching the scene for Collectible components. Three tests call SpawnCollectibles directly;
 * the last one goes through the game start and the jumper's peak callback instead.
 */
#include "TrackObjectsFixture.h"

#include "platform/spline/SplinePath.h"
#include "track/Collectible.h"
#include "track/IShortcutJumper.h"
#include "track/ShortcutCollectibleController.h"
#include "track/TrackJunction.h"

namespace kr::test {
namespace {

class FakeJumper : public Component, public IShortcutJumper {
public:
    Vec3 position;
    Ref<TrackJunction> junction;
    float gravity = 0.0f;
    float velocity = 0.0f;
    // Owned by the fake and handed out by reference, so a test raises a peak by calling invoke()
    // on it.
    CallbackList<> peak;

    Vec3 JumpBodyPosition() const override { return position; }
    TrackJunction* JumpJunction() const override { return junction.get(); }
    float JumpGlidingGravity() const override { return gravity; }
    float JumpGlidingDefaultVelocity() const override { return velocity; }
    CallbackList<>& ShortcutJumpPeak() override { return peak; }
};

// The player jumps at (0, 20, 0) toward a track that starts 12 units away along +x and runs along +z.
// Its glide sinks 0.6 for every 0.8 it travels: the glide direction's horizontal part is 0.8.
class ShortcutCollectiblesTest : public TrackObjectsTest {
protected:
    ShortcutCollectiblesTest() {
        SceneObject& targetObject = scene().createObject("Target");
        target = &targetObject.addComponent<SplinePath>();
        std::vector<SplinePoint> points;
        for (int i = 0; i < 5; ++i) {
            points.push_back(
                SplinePoint{Vec3(12.0f, 0.0f, 25.0f * static_cast<float>(i)), 14.0f, Vec3::up()});
        }
        target->setPoints(points);
        junction = &scene().createObject("Junction").addComponent<TrackJunction>();
        junction->jumpTarget = target;
        jumper = &scene().createObject("Player").addComponent<FakeJumper>();
        jumper->position = Vec3(0.0f, 20.0f, 0.0f);
        jumper->junction = junction;
        jumper->gravity = 6.0f;
        // Ninety percent of this velocity is 8, which with gravity 6 gives (8, -6) / 10 = (0.8,
        // -0.6), the slope the expected positions use.
        jumper->velocity = 8.0f / 0.9f;
    }

    ShortcutCollectibleController& makeController(int count, float spacing) {
        auto& controller =
            scene().createObject("ShortcutCollectibles").addComponent<ShortcutCollectibleController>();
        controller.collectibleTemplate =
            Template{"Collectible", [](SceneObject& root) { root.addComponent<Collectible>(); }};
        controller.collectibleCount = count;
        controller.collectibleSpacing = spacing;
        return controller;
    }

    // The tests index this result, so they rely on the search returning collectibles in the order
    // they were laid.
    std::vector<Collectible*> laidOut() { return scene().findObjectsOfType<Collectible>(); }

    SplinePath* target = nullptr;
    TrackJunction* junction = nullptr;
    FakeJumper* jumper = nullptr;
};

void expectNear(const Vec3& actual, const Vec3& expected, const char* what, int k) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what << " " << k;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what << " " << k;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what << " " << k;
}

TEST_F(ShortcutCollectiblesTest, LineHangsOnTheGlideUntilPastTheTargetStartThenFollowsTheTrack) {
    makeController(4, 5.0f).SpawnCollectibles(*jumper);

    const std::vector<Collectible*> line = laidOut();
    ASSERT_EQ(line.size(), 4u);
    // Horizontal distances 4, 8 and 12: on the glide line (12 is the start itself, still on the line).
    const Vec3 onTheTrack(12.0f, 20.0f - 0.6f * 20.0f, 4.0f);
    // Each spacing of 5 moves 4 across and 3 down, so the height goes 20, 17, 14, 11. The fourth
    // is 20 along the glide and 16 across, which puts it 16 - 12 = 4 along the track, while its
    // height keeps sinking to 20 - 12 = 8.
    const Vec3 expected[] = {{4.0f, 17.0f, 0.0f}, {8.0f, 14.0f, 0.0f}, {12.0f, 11.0f, 0.0f}, onTheTrack};
    const Vec3 facing[] = {Vec3::right(), Vec3::right(), Vec3::right(), Vec3::forward()};
    for (int k = 0; k < 4; ++k) {
        expectNear(line[k]->node().position(), expected[k], "position", k);
        expectNear(line[k]->node().forward(), facing[k], "facing", k);
    }
}

TEST_F(ShortcutCollectiblesTest, PointExactlyAtTheTargetStartStaysOnTheLine) {
    jumper->gravity = 0.0f; // a level glide keeps the distances exact: 4, 8, 12, 16
    makeController(4, 4.0f).SpawnCollectibles(*jumper);

    const std::vector<Collectible*> line = laidOut();
    ASSERT_EQ(line.size(), 4u);
    expectNear(line[2]->node().position(), Vec3(12.0f, 20.0f, 0.0f), "position", 2);
    // The facing is what separates the two cases here: the end of the line and the start of the
    // track give the same position at distance 12.
    expectNear(line[2]->node().forward(), Vec3::right(), "facing", 2);
    expectNear(line[3]->node().forward(), Vec3::forward(), "facing", 3);
}

TEST_F(ShortcutCollectiblesTest, NoLineWithoutAJumpTargetOrACount) {
    junction->jumpTarget = nullptr;
    makeController(4, 5.0f).SpawnCollectibles(*jumper);
    EXPECT_TRUE(laidOut().empty());

    // With the target back in place, the zero and negative counts are the only reason left for an
    // empty scene.
    junction->jumpTarget = target;
    makeController(0, 5.0f).SpawnCollectibles(*jumper);
    makeController(-2, 5.0f).SpawnCollectibles(*jumper);
    EXPECT_TRUE(laidOut().empty());
}

TEST_F(ShortcutCollectiblesTest, EveryControllerLaysItsLineOnEveryPeakOnceTheGameStarts) {
    makeController(3, 5.0f);
    makeController(3, 5.0f);
    frame(); // the controllers begin and wait for the start
    // A peak before OnGameStart must lay nothing, even though the controllers have already had a
    // frame.
    jumper->peak.invoke();
    EXPECT_TRUE(laidOut().empty());

    GameState::OnGameStart.invoke();
    jumper->peak.invoke();
    EXPECT_EQ(laidOut().size(), 6u);
    jumper->peak.invoke();
    ASSERT_EQ(laidOut().size(), 12u);
    // With three collectibles to a line, index 3 opens the second group. Both controllers share
    // the same settings and jumper, so the two lines must coincide.
    expectNear(laidOut()[0]->node().position(), laidOut()[3]->node().position(), "identical lines", 0);
}

} // namespace
} // namespace kr::test
