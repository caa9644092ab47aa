#include "ItemsFixture.h"

#include "items/ItemRocket.h"

namespace kr::test {
namespace {

int taken(const CartController& kart) {
    int count = 0;
    for (const auto& [name, value] : ItemTally::Instance()->KartItems(*kart.cart)) {
        if (name == "speed" || name == "freeze" || name == "rocket") {
            count += value;
        }
    }
    return count;
}

TEST_F(ItemsTest, AUsedUpBoxGivesNothingAndRearmsTwoSecondsAfterItsFirstPickup) {
    race(1);
    ItemPickup& pickup = box({{items().speed, items().singleItems[0].icon, EItemKind::Speed}});
    SceneObject& model = *pickup.boxModel;

    pickup.onVolumeEnter(colliderOf(player()));
    EXPECT_TRUE(pickup.usedUp());
    EXPECT_FALSE(model.activeSelf());
    EXPECT_EQ(taken(player()), 1);

    runFrames(60); // a second later another kart drives through
    pickup.onVolumeEnter(colliderOf(opponent(0)));
    EXPECT_EQ(taken(opponent(0)), 0);

    runFrames(54); // 1.9 s after the pickup
    EXPECT_TRUE(pickup.usedUp());
    runFrames(9); // 2.05 s
    EXPECT_FALSE(pickup.usedUp());
    EXPECT_TRUE(model.activeSelf());
    pickup.onVolumeEnter(colliderOf(opponent(0)));
    EXPECT_EQ(taken(opponent(0)), 1);
}

// An opponent that picks a rocket picks once more; the player keeps the first pick. Counted on
// the generator: the draws a pickup takes.
TEST_F(ItemsTest, AnOpponentsRocketPickIsDrawnAgainAndThePlayerSeesTheIcon) {
    race(1);
    const ItemInstace rocket = items().singleItems[2];
    const ItemInstace speed = items().singleItems[0];
    ASSERT_EQ(rocket.kind, EItemKind::Rocket);
    struct Case {
        const char* name;
        bool byPlayer;
        ItemInstace only;
        int draws;
        size_t icons;
    };
    const Case cases[] = {
        {"player, rocket", true, rocket, 1, 1},
        {"opponent, rocket", false, rocket, 2, 0},
        {"opponent, speed", false, speed, 1, 0},
    };
    for (const Case& c : cases) {
        ItemPickup& pickup = box({c.only});
        hud().shown.clear();
        Random expected = Random::global();
        for (int i = 0; i < c.draws; ++i) {
            expected.range(0, 1);
        }
        CartController& taker = c.byPlayer ? static_cast<CartController&>(player()) : opponent(0);
        pickup.onVolumeEnter(colliderOf(taker));
        EXPECT_EQ(Random::global().state(), expected.state()) << c.name;
        ASSERT_EQ(hud().shown.size(), c.icons) << c.name;
        if (c.icons > 0) {
            EXPECT_EQ(hud().shown.front(), c.only.icon) << c.name;
        }
    }
    // The second pick stands even when it is a rocket again: the opponent fired one.
    EXPECT_EQ(ItemTally::Instance()->KartItems(*opponent(0).cart).at("rocketsFired"), 1);
}

// In the roulette flow the box hands over a draw from one of its two pools; the three-item switch
// says which.
TEST_F(ItemsTest, TheThreeItemSwitchChoosesTheRoulettePool) {
    for (const bool three : {false, true}) {
        SCOPED_TRACE(three ? "ThreeItemUnlockingAnimation" : "one-item pool");
        restart();
        ABSwitchValues values;
        values.ItemUnlockingAnimation = true;
        values.ThreeItemUnlockingAnimation = three;
        race(1, quickItems(), values);
        ItemPickup& pickup = box();
        runFrames(1); // the box chooses its pool as it begins
        pickup.onVolumeEnter(colliderOf(player()));
        const ItemsHolder& holder =
            *player().object().node().findChild("ItemsHolder")->object().getComponent<ItemsHolder>();
        EXPECT_EQ(holder.currentItems().size(), three ? 3u : 1u);
    }
}

} // namespace
} // namespace kr::test
