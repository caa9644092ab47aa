/*
 * Runs the rocket and freeze items in small races and checks whom they hit, when they act and when
 * they report completion. Each item is spawned for a user and started by ProcessBehaviour, which
 * takes the completion callback; what follows is stepped in frames of 1/60 s. The rocket cases
 * write the roster's ranking by hand, because the target depends on it.
 */
#include "ItemsFixture.h"

#include "items/ItemFreeze.h"
#include "items/ItemRocket.h"

#include <algorithm>

namespace kr::test {
namespace {

// The rocket picks its target from the roster's ranking at launch.
TEST_F(ItemsTest, ARocketGoesForTheKartAheadOrFromTheLeadForTheFirstOpponentBehind) {
    race(2);
    Cart& me = *player().cart;
    Cart& first = *opponent(0).cart;
    Cart& second = *opponent(1).cart;
    struct Case {
        const char* name;
        CartController* shooter;
        std::vector<Cart*> ranking;
        Cart* expected;
        bool behind;
    };
    // With someone ahead, the target is the kart directly in front, not the leader: the
    // third-placed player aims at second. From the lead it goes by creation order instead, so
    // opponent 0 is chosen even though opponent 1 is closer behind.
    const Case cases[] = {
        {"player second", &player(), {&second, &me, &first}, &second, false},
        {"player third", &player(), {&first, &second, &me}, &second, false},
        {"player first", &player(), {&me, &second, &first}, &first, true},
        // The first opponent in creation order is the shooter itself: it goes for the next one.
        {"first opponent leading", &opponent(0), {&first, &me, &second}, &second, true},
    };
    for (const Case& c : cases) {
        // No frame runs between this and the launch, so the ranking set here is the one the rocket
        // reads.
        roster().activeCarts.assign(c.ranking.begin(), c.ranking.end());
        ItemRocket& rocket = spawn<ItemRocket>(items().rocket, *c.shooter);
        rocket.ProcessBehaviour({});
        EXPECT_EQ(rocket.target(), c.expected) << c.name;
        EXPECT_EQ(rocket.targetBehind(), c.behind) << c.name;
    }
}

TEST_F(ItemsTest, ARocketThatRunsOutOfTimeFarFromItsTargetStillHitsIt) {
    race(1);
    Cart& target = *opponent(0).cart;
    roster().activeCarts = {Ref<Cart>(&target), Ref<Cart>(player().cart.get())};
    target.SetPosition(player().cart->BodyPosition() + Vec3(0.0f, 0.0f, 300.0f));
    ItemRocket& rocket = spawn<ItemRocket>(items().rocket, player());
    bool completed = false;
    rocket.ProcessBehaviour([&completed] { completed = true; });
    ASSERT_EQ(rocket.target(), &target);
    // 25 frames are just short of the flight time; the 10 that follow bring it to about 0.58 s and
    // past the limit.
    runFrames(25); // 0.42 s of a 0.5 s flight
    EXPECT_FALSE(rocket.exploded());
    EXPECT_FALSE(target.isStunned);
    runFrames(10);
    EXPECT_TRUE(rocket.exploded());
    EXPECT_TRUE(target.isStunned);
    // Still outside the lock-on distance, which proves that the time limit caused the hit and not
    // closeness.
    EXPECT_GT(Vec3::distance(rocket.node().position(), target.BodyPosition()), rocket.targetLockOnDistance);
    runFrames(60); // the explosion's own length
    EXPECT_TRUE(completed);
}

TEST_F(ItemsTest, ARocketWithinHitDistanceExplodesOnTheNextFrame) {
    race(1);
    Cart& target = *opponent(0).cart;
    roster().activeCarts = {Ref<Cart>(&target), Ref<Cart>(player().cart.get())};
    // Right where the rocket sets off: under the shooter's body.
    target.SetPosition(player().cart->BodyPosition() + Vec3(0.0f, -0.5f, 1.0f));
    ItemRocket& rocket = spawn<ItemRocket>(items().rocket, player());
    rocket.ProcessBehaviour({});
    // Launching alone does not set it off, even at this range; the distance is checked as frames
    // run.
    EXPECT_FALSE(rocket.exploded());
    runFrames(1);
    EXPECT_TRUE(rocket.exploded());
    EXPECT_TRUE(target.isStunned);
}

// The user is exempt and so is the player, which leaves no victim. The callback must still come,
// and without a frame, since no thaw will ever trigger it.
TEST_F(ItemsTest, AFreezeUsedByTheOnlyOpponentLeftFreezesNobodyAndCompletesAtOnce) {
    race(1);
    int completions = 0;
    spawn<ItemFreeze>(items().freeze, opponent(0)).ProcessBehaviour([&completions] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(player().frozen());
    EXPECT_FALSE(opponent(0).frozen());
    EXPECT_TRUE(player().isActive);
}

TEST_F(ItemsTest, AFreezeStopsEveryOtherOpponentButNeverThePlayer) {
    race(3);
    int completions = 0;
    // The casts give both users one pointer type for the list. The second round reuses the same
    // race, so it relies on everyone having thawed in the first.
    for (CartController* user :
         {static_cast<CartController*>(&player()), static_cast<CartController*>(&opponent(0))}) {
        completions = 0;
        spawn<ItemFreeze>(items().freeze, *user).ProcessBehaviour([&completions] { ++completions; });
        runFrames(2);
        EXPECT_FALSE(player().frozen());
        EXPECT_TRUE(player().isActive);
        for (size_t i = 0; i < 3; ++i) {
            // When the player is the user, no opponent matches it and all three are victims; when
            // opponent 0 is, only the other two.
            const bool victim = &opponent(i) != user;
            EXPECT_EQ(opponent(i).frozen(), victim) << "opponent " << i;
            EXPECT_EQ(opponent(i).isActive, !victim) << "opponent " << i;
        }
        // With the 2 frames above this makes 34, about 0.57 s.
        runFrames(32); // the 0.5 s freeze is over
        const int victims = user == &player() ? 3 : 2;
        EXPECT_EQ(completions, victims); // once per thawed victim
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FALSE(opponent(i).frozen());
            EXPECT_TRUE(opponent(i).isActive);
        }
    }
}

} // namespace
} // namespace kr::test
