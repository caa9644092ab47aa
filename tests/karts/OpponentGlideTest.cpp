#include "KartFixture.h"

#include "platform/physics/Contact.h"

#include <algorithm>
#include <cmath>

namespace kr::test {
namespace {

constexpr float kLandingRadius = 10.0f;
constexpr float kLaneDrop = 8.0f;   // the landing lane's top, below the end of the track
constexpr float kLaneAhead = 60.0f; // the landing target, beyond the end of the track

// One opponent and the player on a straight, with glide tuning of round numbers: a half-second jump
// at 10 units per second up, flights at 20 units per second. Beyond the end of the track lies a
// landing lane tagged "Landing" with the landing target on its top.
class OpponentGlideTest : public KartTest {
protected:
    void build(const ScenarioLevel& level = ScenarioLevel{}, float jumpSeconds = 0.5f) {
        KartContent content = simpleKarts();
        content.roster.opponentCount = 1;
        content.opponent.startAdvantage = {0.3f, 0.3f};
        content.glide.glidingBoostVertical = Curve::constant(1.0f);
        content.glide.glidingBoostVerticalMultiplier = 10.0f;
        content.glide.flyingAcceleration = 20.0f;
        content.glide.glideJumpDuration = jumpSeconds;
        content.glide.glideJumpHeightMultiplier = 10.0f;
        content.glide.glidingJumpAccelerationMultiplier = Curve::constant(1.0f);
        content.glide.glidingDefaultVelocity = 20.0f;
        content.glide.glidingGravity = 5.0f;
        buildRace(level, content, {}, [level](RacingUtilityController& population) {
            population.landingTarget->node().setLocalPosition({0.0f, -kLaneDrop, kLaneAhead});
            Scene& scene = population.object().scene();
            SceneObject& lane = scene.createObject("LaneSurface");
            lane.setTag("Landing");
            lane.node().setPosition({0.0f, -kLaneDrop - 0.5f, level.length + kLaneAhead});
            lane.addComponent<BoxCollider>(Vec3(60.0f, 1.0f, 60.0f));
        });
        LevelController::Instance()->landingCircleRadius = kLandingRadius;
        startRace();
    }

    OpponentCartController& opponent() { return *roster().opponentCarts.front(); }
    Vec3 bodyPosition() { return opponent().cart->body->position(); }
    Vec3 landingTarget() { return population().landingTarget->node().position(); }

    void placeOpponentAt(SplinePath& track, double percent, float lateral) {
        const PathSample at = track.evaluate(percent);
        opponent().SetActiveTrackSpline(&track);
        opponent().cart->SetPosition(at.position + at.right * lateral + Vec3::up() * 0.5f);
        runFrames(2);
    }

    // Runs frames until `done`, at most `seconds` of them; returns whether `done` came true.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) {
                return true;
            }
            runFrames(1);
        }
        return done();
    }
};

struct FanCase {
    const char* name;
    float bendDegrees;
    float jumpSeconds;
    double percent;
    float lateral; // units right of the centre line
};

TEST_F(OpponentGlideTest, AFanThrowsTheKartUpItFliesOnAndLandsBackOnTheTrackDriving) {
    const FanCase cases[] = {
        {"on a straight", 0.0f, 0.5f, 0.3, 2.0f},
        // A long jump from the outer lane of a right-hand bend of radius about 60: 30 units along
        // the launch heading would carry it 7 units further out, over the edge.
        {"on a tight bend", 150.0f, 1.5f, 0.62, -3.0f},
    };
    for (const FanCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ScenarioLevel level;
        level.length = 300.0f;
        level.bendDegrees = c.bendDegrees;
        build(level, c.jumpSeconds);
        placeOpponentAt(mainTrack(), c.percent, c.lateral);
        const float startY = bodyPosition().y;
        const double startPercent = opponent().activeTrackSample.percent;

        opponent().Glide(false);
        EXPECT_TRUE(opponent().isGliding);
        EXPECT_FALSE(opponent().cart->body->useGravity());
        float highest = startY;
        float widest = 0.0f; // lateral offset from the centre line
        ASSERT_TRUE(runUntil(
            [&] {
                highest = std::max(highest, bodyPosition().y);
                const PathSample under = mainTrack().project(bodyPosition());
                widest = std::max(widest, std::fabs(Vec3::dot(bodyPosition() - under.position, under.right)));
                return !opponent().isGliding;
            },
            10.0f))
            << "still gliding at " << bodyPosition().y;
        // The jump: 10 units/s x 0.8 for half a second at least, and all the way over the track
        // (14 wide).
        EXPECT_GT(highest - startY, 3.0f);
        EXPECT_LT(widest, 7.0f) << "flew out over the edge";
        // It came down where it aimed, on the main track, and drives on with gravity and glider back.
        EXPECT_LT(Vec3::distance(bodyPosition(), opponent().glidingTarget), 3.0f);
        EXPECT_EQ(opponent().trackSpline.get(), &mainTrack());
        EXPECT_TRUE(opponent().cart->body->useGravity());
        runFrames(60);
        EXPECT_FALSE(opponent().cart->glider->activeSelf());
        EXPECT_TRUE(opponent().isActive);
        const PathSample on = mainTrack().project(bodyPosition());
        EXPECT_GT(on.percent, startPercent);
        EXPECT_LT(Vec3::distance(bodyPosition(), on.position), 3.0f) << "off the track after the glide";
    }
}

TEST_F(OpponentGlideTest, AFanGlideOnAShortcutLandsOnTheJumpTargetAndFollowsIt) {
    ScenarioLevel level;
    level.branch = true;
    level.branchFrom = 0.3;
    level.branchTo = 0.6;
    build(level);
    SplinePath& branch = *scene().findObject("Branch")->getComponent<SplinePath>();
    TrackJunction& junction = *scene().findObject("Junction")->getComponent<TrackJunction>();
    junction.jumpTarget = Ref<SplinePath>(&branch);
    placeOpponentAt(mainTrack(), 0.31, 0.0f);
    opponent().activeTrackJunction = Ref<TrackJunction>(&junction);
    opponent().isTakingShortcut = true;

    opponent().Glide(false);
    ASSERT_TRUE(runUntil([&] { return !opponent().isGliding; }, 10.0f));
    EXPECT_FALSE(opponent().isTakingShortcut);
    const Vec3 aim = opponent().glidingTarget;
    EXPECT_LT(Vec3::distance(branch.project(aim).position, aim), 0.5f) << "aimed off the shortcut";
    EXPECT_EQ(opponent().trackSpline.get(), &branch);
}

TEST_F(OpponentGlideTest, AFanGlideOnABranchBesideTheMainTrackComesDownOnTheBranch) {
    // The branch runs 18 units left of the main track: aimed at the main track, the flight would cut
    // sideways out over the branch's edge and touch down beside either track.
    const struct {
        const char* name;
        bool justTookTheBranch; // the junction's roll is still pending on the first fan of the branch
    } cases[] = {{"first fan after the junction", true}, {"a later fan on the branch", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ScenarioLevel level;
        level.branch = true;
        level.branchFrom = 0.3;
        level.branchTo = 0.6;
        build(level);
        SplinePath& branch = *scene().findObject("Branch")->getComponent<SplinePath>();
        TrackJunction& junction = *scene().findObject("Junction")->getComponent<TrackJunction>();
        ASSERT_FALSE(junction.jumpTarget) << "a plain branch, not a jump shortcut";
        placeOpponentAt(branch, 0.3, 1.0f);
        ASSERT_EQ(opponent().trackSpline.get(), &branch);
        opponent().activeTrackJunction = Ref<TrackJunction>(&junction);
        opponent().isTakingShortcut = c.justTookTheBranch;
        const double startPercent = opponent().activeTrackSample.percent;

        opponent().Glide(false);
        float widest = 0.0f; // lateral offset from the branch's centre line
        ASSERT_TRUE(runUntil(
            [&] {
                const PathSample under = branch.project(bodyPosition());
                widest = std::max(widest, std::fabs(Vec3::dot(bodyPosition() - under.position, under.right)));
                return !opponent().isGliding;
            },
            10.0f));
        const Vec3 aim = opponent().glidingTarget;
        EXPECT_LT(Vec3::distance(branch.project(aim).position, aim), 0.5f) << "aimed off the branch";
        EXPECT_LT(widest, 6.0f) << "flew out over the branch's edge (12 wide)";
        EXPECT_EQ(opponent().trackSpline.get(), &branch);
        runFrames(30);
        const PathSample on = branch.project(bodyPosition());
        EXPECT_GT(on.percent, startPercent);
        EXPECT_LT(Vec3::distance(bodyPosition(), on.position), 3.0f) << "off the branch after the glide";
    }
}

TEST_F(OpponentGlideTest, ATouchDownEndsAJumpStartedByTheSameFanPassedAgain) {
    build();
    placeOpponentAt(mainTrack(), 0.3, 0.0f);
    opponent().Glide(false);
    ASSERT_TRUE(runUntil([&] { return !opponent().isGliding; }, 10.0f));
    runFrames(30);
    // Back over the fan as it touches down, in one physics step: a second glide starts, then the
    // track contact ends the glide.
    opponent().Glide(false);
    Contact contact;
    contact.other = mainTrack().object().getComponent<Collider>();
    ASSERT_NE(contact.other, nullptr);
    opponent().OnTrackCollisionEnter(contact);
    ASSERT_FALSE(opponent().isGliding);
    float highest = 0.0f;
    for (int i = 0; i < 90; ++i) {
        runFrames(1);
        const PathSample on = mainTrack().project(bodyPosition());
        highest = std::max(highest, bodyPosition().y - on.position.y);
    }
    // The new jump's first step still lifts it a little; the whole jump would take it 6 units up.
    EXPECT_LT(highest, 3.0f) << "thrown up after the glide had ended";
    EXPECT_TRUE(opponent().cart->body->useGravity());
}

TEST_F(OpponentGlideTest, AFanGlideIgnoresGroundThatIsNotTrack) {
    build();
    placeOpponentAt(mainTrack(), 0.3, 0.0f);
    opponent().Glide(false);
    SceneObject& other = scene().createObject("Rock");
    other.node().setPosition(bodyPosition() + Vec3::up() * 2.0f);
    other.addComponent<BoxCollider>(Vec3::one());
    Contact contact;
    contact.other = other.getComponent<Collider>();
    opponent().OnTrackCollisionEnter(contact);
    EXPECT_TRUE(opponent().isGliding);
}

struct FinishStart {
    const char* name;
    double percent;
    float lateral;
    unsigned seed;
};

TEST_F(OpponentGlideTest, TheFinishGlideHomesOntoTheLandingCircleAndLandsOnce) {
    const FinishStart starts[] = {
        {"on the centre line at the lip", 0.999, 0.0f, 1},
        {"wide left short of the lip", 0.99, -5.0f, 2},
        {"wide right at the lip", 0.999, 5.0f, 3},
        {"far back on the centre line", 0.95, 0.0f, 4},
    };
    float widest = 0.0f; // the landing spots spread over the circle, not on its centre
    for (const FinishStart& s : starts) {
        SCOPED_TRACE(s.name);
        restart();
        build();
        Random::global().seed(s.seed);
        placeOpponentAt(mainTrack(), s.percent, s.lateral);

        opponent().Glide(true);
        ASSERT_TRUE(runUntil([&] { return opponent().landingStarted(); }, 20.0f)) << "never landed";
        // Where it touched down: short of its spot by the collider's reach along the descent. The
        // landing slide then carries it on a little.
        const Vec3 at = bodyPosition();
        ASSERT_TRUE(runUntil([&] { return opponent().finished; }, 5.0f));
        const Vec3 parked = bodyPosition();
        const Vec3 aim = opponent().finishGlidingTarget;
        const Vec3 target = landingTarget();
        const float spread = Vec2::distance({aim.x, aim.z}, {target.x, target.z});
        EXPECT_LE(spread, kLandingRadius);
        widest = std::max(widest, spread);
        EXPECT_LT(Vec2::distance({at.x, at.z}, {aim.x, aim.z}), 4.0f) << "did not home onto its spot";
        EXPECT_LE(Vec2::distance({at.x, at.z}, {target.x, target.z}), kLandingRadius);

        // The roster counts the landing once, and the kart ranks above any racing value for good.
        const float landed = opponent().trackProgress;
        runFrames(90);
        EXPECT_EQ(roster().finishedActors, 1);
        EXPECT_FLOAT_EQ(opponent().trackProgress, 30.0f); // two karts, none landed before
        EXPECT_FLOAT_EQ(opponent().trackProgress, landed);
        EXPECT_LT(Vec3::distance(bodyPosition(), parked), 0.5f) << "the parked kart moved on";
    }
    EXPECT_GT(widest, kLandingRadius * 0.5f);
}

} // namespace
} // namespace kr::test
