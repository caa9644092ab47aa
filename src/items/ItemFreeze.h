#pragma once

#include "items/Item.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace kr {

class CartController;
class OpponentCartController;

// Freezes every opponent except the one that used it; the player's kart is never frozen.
class ItemFreeze : public Item {
public:
    float m_FreezeTime = 3.0f; // seconds of real time

    void ProcessBehaviour(std::function<void()> OnComplete) override;
    EItemKind Kind() const override { return EItemKind::Freeze; }

private:
    // Kept between uses: a box hands the same item out again.
    std::vector<Ref<OpponentCartController>> victims_;
    std::vector<const CartController*> frozen_;
};

} // namespace kr
