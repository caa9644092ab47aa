/*
 * Exercises an opponent's catch-up through PlayerCatchup, where true forces one and false leaves
 * it to a roll. The cases share one pattern: build a parked race, place the karts by track
 * percent, run a frame so the controllers know where they are, then ask for the catch-up and read
 * the kart's state. Because the field is parked, a change of position right after the call comes
 * from the catch-up and not from driving.
 */
#include "KartFixture.h"

#include "core/ScopedABSwitchOverride.h"

namespace kr::test {
namespace {

class CatchupTest : public KartTest {
protected:
    // A parked field (kinematic, controllers off) whose karts the case places on the main track.
    void race(int opponents, const ScenarioLevel& level = ScenarioLevel{}) {
        KartContent content = simpleKarts();
        content.roster.opponentCount = opponents;
        CatchupTuning& c = content.catchup;
        c.catchupDelay = 1.0f;
        c.catchupMaxTrackPercentRemaining = 0.8f;
        c.catchupCheatJumpPlayerPercentOffset = 0.1f;
        c.catchupAccelerationMultiplier = 1.5f;
        c.catchupLeadMaxLead = {5.0f, 5.0f};
        // No crown: its changes of hands would send the runner-up into catch-ups of their own.
        buildRace(level, content, [](CartManager& roster) { roster.crownTemplate = {}; });
        startRace();
        // Must follow startRace, which releases the karts; parking them earlier would not last.
        roster().ToggleCartsActive(false, true);
    }
    OpponentCartController& opponent(size_t i = 0) { return *roster().opponentCarts.at(i); }
    // Puts the kart at a percent of the main track; its projection follows on the next step.
    void place(CartController& controller, double percent) {
        controller.cart->SetPosition(mainTrack().evaluatePosition(percent) + Vec3::up() * 0.5f);
    }
};

TEST_F(CatchupTest, AKartFarBehindJumpsToTheOffsetBehindThePlayerAndBoostsOnlyAfterTheDelay) {
    race(1);
    OpponentCartController& kart = opponent();
    place(kart, 0.5);
    place(player(), 0.8);
    runFrames(1);
    kart.PlayerCatchup(true);
    EXPECT_TRUE(kart.isCatchingUp);
    // The player's 0.8 less the offset of 0.1 gives 0.7, with the same half unit of lift that
    // place() uses.
    const Vec3 jumped = mainTrack().evaluatePosition(0.7) + Vec3::up() * 0.5f;
    EXPECT_NEAR(Vec3::distance(kart.cart->body->position(), jumped), 0.0f, 1e-3f);
    runFrames(55); // within the second's delay
    EXPECT_EQ(kart.cart->accelerationAdditions, 0.0f);
    // 65 frames in all, about 1.08 s at 60 frames a second, so the delay of 1 s has just run out.
    runFrames(10);
    // Toward 1.5 x the player's 20 units/s less the kart's own speed.
    const float goal = 1.5f * player().cart->acceleration - kart.cart->acceleration;
    // Rules out zero first: with a goal that is not positive, an addition still at zero would pass
    // the sign check below.
    EXPECT_NE(kart.cart->accelerationAdditions, 0.0f);
    EXPECT_EQ(kart.cart->accelerationAdditions > 0.0f, goal > 0.0f);
}

TEST_F(CatchupTest, AKartOnAnotherTrackThanThePlayersDoesNotJump) {
    ScenarioLevel level;
    level.branch = true;
    race(1, level);
    OpponentCartController& kart = opponent();
    SplinePath& branch = *scene().findObject("Branch")->getComponent<SplinePath>();
    // The kart is moved before its track is set, because setting the track measures the kart from
    // where it stands.
    kart.cart->SetPosition(branch.evaluatePosition(0.2) + Vec3::up() * 0.5f);
    kart.SetActiveTrackSpline(&branch);
    place(player(), 0.8);
    runFrames(1);
    const Vec3 before = kart.cart->body->position();
    kart.PlayerCatchup(true);
    EXPECT_TRUE(kart.isCatchingUp);
    // Only the jump is skipped; the catch-up itself has started.
    EXPECT_EQ(kart.cart->body->position(), before);
}

TEST_F(CatchupTest, NoCatchupStartsPastThePercentLimitForcedOrRolled) {
    ABSwitchValues values;
    values.NewEnemyBehavior = true;
    ScopedABSwitchOverride cohort(values);
    race(1);
    OpponentCartController& kart = opponent();
    // With the cohort on and a certain roll, only the percent limit (0.85 against 0.8) is left to
    // stop the unforced call.
    kart.randomCatchupProbability = 1.0f;
    place(kart, 0.85);
    place(player(), 0.95);
    runFrames(1);
    const Vec3 before = kart.cart->body->position();
    kart.PlayerCatchup(true);
    kart.PlayerCatchup(false);
    EXPECT_EQ(kart.catchupsStarted(), 0);
    EXPECT_FALSE(kart.isCatchingUp);
    // A call refused by the limit does not use up the kart's roll.
    EXPECT_FALSE(kart.randomCatchupTriggered());
    EXPECT_EQ(kart.cart->body->position(), before);
}

struct RollCase {
    const char* name;
    bool cohort; // NewEnemyBehavior
    float probability;
    int started;
    // True once the roll has been spent, even if it failed.
    bool triggered;
};

TEST_F(CatchupTest, AnUnforcedCatchupRollsOnceInItsCohortWhetherItSucceedsOrNot) {
    const RollCase cases[] = {
        {"p = 0 starts nothing but uses up the roll", true, 0.0f, 0, true},
        {"p = 1 starts one catch-up", true, 1.0f, 1, true},
        {"outside the cohorts nothing rolls", false, 1.0f, 0, false},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new race, since the spent roll and the count of catch-ups stay with
        // the kart.
        restart();
        ABSwitchValues values;
        values.NewEnemyBehavior = c.cohort;
        ScopedABSwitchOverride cohort(values);
        race(1);
        OpponentCartController& kart = opponent();
        kart.randomCatchupProbability = c.probability;
        // Well below the 0.8 limit, so the cohort and the roll alone decide.
        place(kart, 0.3);
        place(player(), 0.35);
        runFrames(1);
        kart.PlayerCatchup(false);
        EXPECT_EQ(kart.randomCatchupTriggered(), c.triggered);
        // A second roll would now be sure to succeed, so the p = 0 case would count 1 instead of 0
        // if the kart rolled again.
        kart.randomCatchupProbability = 1.0f;
        kart.PlayerCatchup(false); // rolled already, or already catching up: nothing
        EXPECT_EQ(kart.catchupsStarted(), c.started);
    }
}

TEST_F(CatchupTest, AKnockedOutCatcherHandsItsCatchupToTheKartBehindAPlayerWhoIsNotLast) {
    for (const bool playerFirst : {true, false}) {
        SCOPED_TRACE(playerFirst ? "player first" : "player last");
        restart();
        race(2);
        OpponentCartController& catcher = opponent(0);
        OpponentCartController& other = opponent(1);
        place(player(), playerFirst ? 0.6 : 0.2);
        place(catcher, 0.5);
        place(other, 0.4);
        runFrames(1);
        // Written after the frame so that Rank sorts by exactly these values: 0.6, 0.5, 0.4 with
        // the player first, or 0.5, 0.4, 0.2 with the player last.
        player().trackProgress = playerFirst ? 0.6f : 0.2f;
        catcher.trackProgress = 0.5f;
        other.trackProgress = 0.4f;
        roster().Rank();
        catcher.PlayerCatchup(true);
        ASSERT_TRUE(catcher.isCatchingUp);
        catcher.KillBounce(1.0f, 1.0f);
        // With the catcher out, the other kart at 0.4 is behind a player at 0.6 and takes over;
        // behind a player at 0.2 there is nobody to take over.
        EXPECT_EQ(other.catchupsStarted(), playerFirst ? 1 : 0);
        EXPECT_EQ(other.isCatchingUp, playerFirst);
    }
}

} // namespace
} // namespace kr::test
