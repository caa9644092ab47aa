/*
 * Races opponents on the fixture's simple content and checks where they start, how their steering
 * holds a lateral target, and when a junction turns them onto a branch. Each test sets its tuning
 * through one shared content helper, builds the race from it, and only then starts it, because the
 * tuning is handed over at build time. The placement tests just start the game and read positions,
 * while the steering and junction tests go through the fixture's full race start. Tests that loop
 * over cases restart before each build.
 */
#include "KartFixture.h"

#include "core/ScopedABSwitchOverride.h"

namespace kr::test {
namespace {

class OpponentTest : public KartTest {
protected:
    // The pair is the lower and upper end of the start range as fractions of the track. Equal
    // ends, such as {0.3, 0.3}, leave the draw no spread.
    KartContent opponents(int count, Vec2 startAdvantage) {
        KartContent content = simpleKarts();
        content.roster.opponentCount = count;
        content.opponent.startAdvantage = startAdvantage;
        return content;
    }

    // Projecting onto the main track drops the sideways offset, so only progress along the track
    // is compared. The order is that of opponentCarts.
    std::vector<double> startPercents() {
        std::vector<double> percents;
        for (const Ref<OpponentCartController>& o : roster().opponentCarts) {
            percents.push_back(mainTrack().project(o->cart->body->position()).percent);
        }
        return percents;
    }
};

TEST_F(OpponentTest, OpponentsWaitHiddenThenStartAtARandomPercentOfTheirRange) {
    buildRace(ScenarioLevel{}, opponents(8, {0.2f, 0.6f}));
    for (const Ref<OpponentCartController>& o : roster().opponentCarts) {
        EXPECT_FALSE(o->cart->cartVisuals->activeSelf());
        EXPECT_NEAR(o->cart->body->position().y, CartManager::kSpawnHeight, 1e-3f);
    }
    GameState::Instance()->StartGame();
    const std::vector<double> percents = startPercents();
    for (const double p : percents) {
        EXPECT_GE(p, 0.2 - 1e-3);
        EXPECT_LE(p, 0.6 + 1e-3);
    }
    // Guards against one shared draw for the whole field, which would pass the range checks above.
    EXPECT_NE(percents.front(), percents.back());
    for (const Ref<OpponentCartController>& o : roster().opponentCarts) {
        EXPECT_TRUE(o->cart->cartVisuals->activeSelf());
    }
}

TEST_F(OpponentTest, NewEnemyBehaviorCapsTheStartAtThirtyOnePercent) {
    ABSwitchValues values;
    values.NewEnemyBehavior = true;
    // Declared before the build and alive until the test ends, so building and starting both run
    // under the switch.
    ScopedABSwitchOverride cohort(values);
    // The range reaches far past the cap: with even draws up to 0.9, all eight karts would land
    // below 0.31 less than once in a million runs.
    buildRace(ScenarioLevel{}, opponents(8, {0.2f, 0.9f}));
    GameState::Instance()->StartGame();
    for (const double p : startPercents()) {
        EXPECT_GE(p, 0.2 - 1e-3);
        EXPECT_LE(p, 0.31 + 1e-3);
    }
}

TEST_F(OpponentTest, AFieldLargerThanItsGridStartsInRowsInsteadOfOnTopOfItself) {
    KartContent crowd = opponents(24, {0.2f, 0.21f});
    crowd.roster.gridSize = 5;
    buildRace(ScenarioLevel{}, crowd);
    GameState::Instance()->StartGame();
    const auto& field = roster().opponentCarts;
    float closest = 1e9f;
    for (size_t i = 0; i < field.size(); ++i) {
        const Vec3 at = field[i]->cart->body->position();
        // Only the lower end is held, so rows may spread past 0.21 and still pass.
        EXPECT_GE(mainTrack().project(at).percent, 0.2 - 1e-3);
        // Starting at i + 1 measures each pair once and never a kart against itself, which would
        // give 0.
        for (size_t j = i + 1; j < field.size(); ++j) {
            closest = std::min(closest, (at - field[j]->cart->body->position()).length());
        }
    }
    // Drawn onto the centre line of a hundredth of the track, 24 karts would overlap.
    EXPECT_GT(closest, 3.0f);
}

struct NoiseCase {
    const char* name;
    float steeringMultiplier;
    float lateralStart; // where the kart is put, units right of the centre line
};

TEST_F(OpponentTest, NoiseTargetStaysWithinTheClampWhileTheCorrectionMayExceedIt) {
    const NoiseCase cases[] = {
        {"wild noise from the centre", 200.0f, 0.0f},
        {"wild noise pushed wide", 200.0f, 12.0f},
        {"calm noise pushed wide the other way", 1.0f, -12.0f},
    };
    for (const NoiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        KartContent content = opponents(1, {0.3f, 0.3f});
        content.opponent.steeringClamp = 3.0f;
        content.opponent.steeringMultiplier = c.steeringMultiplier;
        buildRace(ScenarioLevel{}, content);
        startRace();
        OpponentCartController& opponent = *roster().opponentCarts.front();
        Cart& kart = *opponent.cart;
        const PathSample at = mainTrack().evaluate(0.3);
        kart.SetPosition(at.position + at.right * c.lateralStart + Vec3::up() * 0.5f);
        runFrames(1);
        // Pushed wide, the correction is the clamped target minus the far position: beyond the clamp.
        if (c.lateralStart != 0.0f) {
            // For a kart put 12 units out the bound is 12 - 3 - 0.6 = 8.4, well over the clamp of
            // 3. Only the size is compared, so both sides share the check.
            EXPECT_GT(std::fabs(opponent.lastSteering()), std::fabs(c.lateralStart) - 3.0f - 0.6f);
        }
        for (int frame = 0; frame < 120; ++frame) {
            runFrames(1);
            const PathSample& s = opponent.activeTrackSample;
            // The inverse rotation turns the world offset into the track sample's frame, where x
            // is units to the right.
            const float posH = s.rotation.inverse().rotate(kart.body->position() - s.position).x;
            // Steering is target minus position, so adding the position gives the target back: -9
            // at 12 units right means a target of 3.
            const float target = opponent.lastSteering() + posH;
            EXPECT_LE(std::fabs(target), 3.0f + 0.05f);
        }
    }
}

TEST_F(OpponentTest, WithoutNoiseTheKartSettlesOnItsOwnLateralBias) {
    KartContent content = opponents(1, {0.1f, 0.1f});
    content.opponent.steeringClamp = 4.5f;
    // Zero removes the noise and leaves the bias as the whole target. At most 1.5 either way, it
    // lies well inside the clamp of 4.5.
    content.opponent.steeringMultiplier = 0.0f;
    buildRace(ScenarioLevel{}, content);
    startRace();
    runFrames(180);
    const OpponentCartController& opponent = *roster().opponentCarts.front();
    const float bias = opponent.horizontalStartPositionSeed();
    EXPECT_LE(std::fabs(bias), 1.5f);
    EXPECT_NEAR(opponent.lastSteering(), 0.0f, 0.05f); // on its line: nothing left to correct
    const PathSample& s = opponent.activeTrackSample;
    EXPECT_NEAR(s.rotation.inverse().rotate(opponent.cart->body->position() - s.position).x, bias, 0.05f);
}

TEST_F(OpponentTest, ShortcutsFollowTheDifficultyDice) {
    struct Case {
        bool takeShortcuts;
        float probability;
        bool takes;
    };
    // Probabilities of 0 and 1 make the roll certain, so no seed is needed. The first case shows
    // that the flag overrules even a probability of 1.
    const Case cases[] = {{false, 1.0f, false}, {true, 0.0f, false}, {true, 1.0f, true}};
    for (const Case& c : cases) {
        restart();
        KartContent content = opponents(1, {0.1f, 0.1f});
        auto difficulty = std::make_shared<AIDifficulty>();
        difficulty->takeShortcuts = c.takeShortcuts;
        difficulty->takeShortcutsProbability = c.probability;
        content.difficulties = {difficulty};
        ScenarioLevel level;
        level.branch = true;
        buildRace(level, content);
        startRace();
        OpponentCartController& opponent = *roster().opponentCarts.front();
        TrackJunction& junction = *scene().findObject("Junction")->getComponent<TrackJunction>();
        // Calls the volume's enter handler directly with the kart's own collider, so the outcome
        // does not depend on driving there.
        junction.onVolumeEnter(
            *opponent.object().node().findChild("Collider")->object().getComponent<Collider>());
        // The junction is remembered even when the kart declines the shortcut.
        EXPECT_EQ(opponent.activeTrackJunction.get(), &junction);
        EXPECT_EQ(opponent.isTakingShortcut, c.takes);
        const SplinePath* branch = junction.junctionTargetTrack.get();
        // The branch may be followed already or still be pending, and either counts as taken. When
        // the shortcut is declined, neither may be the branch.
        EXPECT_EQ(opponent.trackSpline.get() == branch || opponent.pendingTrackSpline() == branch, c.takes);
    }
}

} // namespace
} // namespace kr::test
