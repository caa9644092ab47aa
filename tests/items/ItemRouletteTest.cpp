#include "ItemsFixture.h"

#include <cmath>

namespace kr::test {
namespace {

class ItemRoulette : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        ABSwitchValues roulette;
        roulette.ItemUnlockingAnimation = true;
        race(1, quickItems(), roulette);
    }

    ItemsHolder& holder() {
        return *player().object().node().findChild("ItemsHolder")->object().getComponent<ItemsHolder>();
    }
    std::vector<std::shared_ptr<const ItemData>> speeds(int count) {
        auto data = std::make_shared<ItemData>();
        data->itemTemplate = items().rouletteSpeed;
        data->pickChance = 100.0f;
        return std::vector<std::shared_ptr<const ItemData>>(static_cast<size_t>(count), data);
    }
    // Frames until the roulette in play has finished its behaviour, or -1.
    int runUntilIdle(int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (!holder().hasItem()) {
                return i;
            }
            runFrames(1);
        }
        return -1;
    }
};

TEST_F(ItemRoulette, ItemsSitOnTheCircleFromNinetyDegreesAndTheChosenOneComesToRestBehindTheKart) {
    const struct {
        int count;
        std::vector<float> angles;
    } cases[] = {{1, {90.0f}}, {3, {90.0f, 210.0f, 330.0f}}};
    for (const auto& c : cases) {
        ASSERT_GE(runUntilIdle(), 0);
        runFrames(20); // the last roulette's objects are gone
        holder().OnItemPicked(speeds(c.count), player());
        const std::vector<ItemAngle> shown = holder().currentItems();
        ASSERT_EQ(shown.size(), static_cast<size_t>(c.count));
        const float r = holder().m_Radius;
        for (size_t i = 0; i < shown.size(); ++i) {
            const float radians = c.angles[i] * mathf::kDegToRad;
            EXPECT_FLOAT_EQ(shown[i].angle, c.angles[i]);
            const Vec3 at = shown[i].item->node().localPosition();
            EXPECT_NEAR(at.x, r * std::cos(radians), 1e-4f);
            EXPECT_NEAR(at.z, r * std::sin(radians), 1e-4f);
            EXPECT_EQ(shown[i].item->node().localScale(), Vec3::zero()); // nothing shows before the grow
        }
        const ItemAngle chosen = holder().chosen();
        const Vec3 start = chosen.item->node().localPosition();
        runFrames(67); // grow 0.3 s and spin 0.8 s, and a frame
        // Wherever it sat, the chosen item ends the spin at 270 degrees: behind the kart.
        const Vec3 rest = holder().node().localRotation().rotate(start);
        EXPECT_NEAR(rest.x, 0.0f, 1e-3f);
        EXPECT_NEAR(rest.z, -r, 1e-3f);
        EXPECT_TRUE(holder().hasItem());
    }
    EXPECT_FLOAT_EQ(ItemsHolder::SpinTarget(90.0f), 1260.0f);
}

TEST_F(ItemRoulette, ABoxTakenWhileARouletteIsInPlayGivesNothingButIsUsedUp) {
    ItemPickup& first = box();
    ItemPickup& second = box();
    first.onVolumeEnter(colliderOf(player()));
    ASSERT_TRUE(holder().hasItem());
    const std::vector<ItemAngle> shown = holder().currentItems();
    ASSERT_FALSE(shown.empty());
    second.onVolumeEnter(colliderOf(player()));
    EXPECT_TRUE(second.usedUp());
    ASSERT_EQ(holder().currentItems().size(), shown.size());
    EXPECT_EQ(holder().currentItems().front().item.get(), shown.front().item.get());
}

// The behaviour ends, the holder takes the next box at once, and the first roulette's objects shrink
// away 0.2 s later: the clean-up must not take the new roulette's items with it.
TEST_F(ItemRoulette, TheCleanUpOfAFinishedRouletteLeavesTheNextOneAlone) {
    holder().OnItemPicked(speeds(3), player());
    const std::vector<ItemAngle> first = holder().currentItems();
    ASSERT_GT(runUntilIdle(), 0);
    runFrames(3); // inside the 0.2 s
    ASSERT_TRUE(first.front().item.get() != nullptr);
    holder().OnItemPicked(speeds(2), player());
    const std::vector<ItemAngle> second = holder().currentItems();
    ASSERT_EQ(second.size(), 2u);
    runFrames(20);
    for (const ItemAngle& gone : first) {
        EXPECT_EQ(gone.item.get(), nullptr);
    }
    for (const ItemAngle& kept : second) {
        EXPECT_NE(kept.item.get(), nullptr);
    }
    EXPECT_TRUE(holder().hasItem());
    ASSERT_GT(runUntilIdle(), 0);
}

// A speed item chosen while its kart is frozen boosts nothing, and must still end the roulette.
TEST_F(ItemRoulette, ASpeedItemOnAFrozenKartStillEndsItsRoulette) {
    player().Freeze(5.0f);
    holder().OnItemPicked(speeds(1), player());
    EXPECT_GT(runUntilIdle(180), 0);
    EXPECT_EQ(player().cart->accelerationAdditions, 0.0f);
}

} // namespace
} // namespace kr::test
