/*
 * Draws item kinds by weight: GetRandomItems rolls r, and Pick walks the list, taking each weight
 * off r until one covers the rest.
 */
#include "items/ItemPoolData.h"

#include "platform/core/Random.h"

namespace kr {

ItemPoolData::ItemPoolData(Items items, int drawCount) : count(drawCount), m_ItemData(std::move(items)) {
    for (const auto& item : m_ItemData) {
        chance_ += item ? item->pickChance : 0.0f;
    }
}

std::shared_ptr<const ItemData> ItemPoolData::Pick(float r) const {
    for (const auto& item : m_ItemData) {
        if (!item) {
            continue;
        }
        // With weights 50, 30 and 20, r = 70 passes the first, leaves 20, and lands on the second.
        if (r <= item->pickChance) {
            return item;
        }
        r -= item->pickChance;
    }
    return nullptr;
}

ItemPoolData::Items ItemPoolData::GetRandomItems(int _Count) const {
    // Strictly smaller: a pool of three asked for three still draws, and may repeat an item.
    if (static_cast<int>(m_ItemData.size()) < _Count) {
        return m_ItemData;
    }
    Items result;
    for (int i = 0; i < _Count; ++i) {
        if (auto item = Pick(Random::global().range(0.0f, 100.0f))) {
            result.push_back(std::move(item));
        }
    }
    return result;
}

} // namespace kr
