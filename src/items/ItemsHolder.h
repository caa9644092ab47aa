#pragma once

#include "carts/IItemsHolder.h"
#include "items/ItemAngle.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace kr {

// The ring above a kart in the item-roulette variant: the items of a box appear on a circle, spin,
// and settle on one chosen item, which swells and fires. While a roulette is in play the holder
// refuses further items; once the behaviour has finished it accepts the next box at once, and the
// finished roulette's objects shrink away 0.2 s later.
class ItemsHolder : public Component, public IItemsHolder {
public:
    static constexpr float kGrowSeconds = 0.3f;
    static constexpr float kSpinSeconds = 0.8f;
    static constexpr float kSettleSeconds = 0.15f;
    static constexpr float kClearSeconds = 0.2f;
    static constexpr float kExtraTurns = 1080.0f; // degrees of spin on top of the chosen angle

    float m_Radius = 1.6f; // of the circle, in the holder's local units

    void OnItemPicked(const std::vector<std::shared_ptr<const ItemData>>& _Items,
                      CartController& _Controller) override;

    bool hasItem() const { return m_HasItem; }
    const std::vector<ItemAngle>& currentItems() const { return m_Items; }
    const ItemAngle& chosen() const { return m_CurrentItemAngle; }
    // The holder's yaw that brings `angle` to rest beside the kart: angle + 90 + 1080.
    static float SpinTarget(float angle) { return angle + 90.0f + kExtraTurns; }

private:
    void Animate(uint64_t roulette);
    void OnRouletteOver(uint64_t roulette);

    ItemAngle m_CurrentItemAngle;
    std::vector<ItemAngle> m_Items;
    bool m_HasItem = false;
    uint64_t roulette_ = 0; // which roulette m_Items belongs to
};

} // namespace kr
