#pragma once

#include "items/ItemData.h"

#include <memory>
#include <vector>

namespace kr {

// A weighted pool of item kinds that an item box draws from in the item-roulette variant.
class ItemPoolData {
public:
    using Items = std::vector<std::shared_ptr<const ItemData>>;

    int count = 1; // items one pickup draws

    explicit ItemPoolData(Items items = {}, int drawCount = 1);

    // `_Count` independent draws, each r uniform in [0, 100] walked through the weights in order. A
    // pool smaller than `_Count` hands out all of its items in order without drawing; weights that
    // sum below 100 let a draw come out empty, so the list may be shorter than `_Count`.
    Items GetRandomItems(int _Count) const;
    // The item a draw of `r` lands on, or null when r lies beyond the sum of the weights.
    std::shared_ptr<const ItemData> Pick(float r) const;

    const Items& items() const { return m_ItemData; }
    float chance() const { return chance_; } // sum of the weights, informative only

private:
    Items m_ItemData; // in draw order
    float chance_ = 0.0f;
};

} // namespace kr
