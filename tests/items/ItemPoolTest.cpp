/*
 * Checks how a pool of weighted items turns a number into an item, and how many items one pickup
 * gets out of it. The pools are built from bare weights, so their items are told apart by pointer
 * alone. The global generator is compared or seeded around the calls that may draw from it.
 */
#include "items/ItemPoolData.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kr::test {
namespace {

ItemPoolData pool(const std::vector<float>& weights, int count = 1) {
    ItemPoolData::Items items;
    for (const float weight : weights) {
        auto item = std::make_shared<ItemData>();
        item->pickChance = weight;
        items.push_back(item);
    }
    return ItemPoolData(items, count);
}

TEST(ItemPool, ADrawWalksTheWeightsInOrder) {
    struct Case {
        std::vector<float> weights;
        float r;
        int expected; // index in the pool, -1 for nothing
    };
    // Weights 50, 30, 20 add up to 50, 80 and 100, each bound included: 50 still lands on index 0,
    // 50.5 moves on to 1. Two 40s stop at 80, so 80.5 finds nothing.
    const Case cases[] = {
        {{50, 30, 20}, 50.0f, 0}, {{50, 30, 20}, 50.5f, 1}, {{50, 30, 20}, 100.0f, 2},
        {{50, 30, 20}, 0.0f, 0},  {{40, 40}, 80.0f, 1},     {{40, 40}, 80.5f, -1},
        {{40, 40}, 100.0f, -1},
    };
    for (const Case& c : cases) {
        const ItemPoolData p = pool(c.weights);
        const auto picked = p.Pick(c.r);
        const auto expected = c.expected < 0 ? nullptr : p.items()[static_cast<size_t>(c.expected)];
        EXPECT_EQ(picked, expected) << "r = " << c.r << " over " << c.weights.size() << " weights";
    }
}

TEST(ItemPool, APoolSmallerThanTheCountHandsOutEveryItemInOrderWithoutDrawing) {
    const ItemPoolData p = pool({10, 20}, 3);
    const auto before = Random::global().state();
    const ItemPoolData::Items got = p.GetRandomItems(3);
    EXPECT_EQ(got, p.items());
    EXPECT_EQ(Random::global().state(), before);
}

TEST(ItemPool, WeightsShortOfAHundredCanLeaveDrawsEmpty) {
    const ItemPoolData p = pool({40, 40}, 2);
    // The fixed seed repeats the same 400 pickups on every run; a draw that misses shortens the
    // result.
    Random::global().seed(7);
    size_t total = 0;
    constexpr int kPickups = 400;
    for (int i = 0; i < kPickups; ++i) {
        const size_t got = p.GetRandomItems(2).size();
        EXPECT_LE(got, 2u);
        total += got;
    }
    // 80 of every 100 draws land: about 1.6 items a pickup.
    EXPECT_NEAR(static_cast<double>(total) / kPickups, 1.6, 0.1);
}

} // namespace
} // namespace kr::test
