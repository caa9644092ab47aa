#pragma once

#include "items/Item.h"

namespace kr {

// A speed boost for the kart that took it, with the boost burst.
class ItemSpeed : public Item {
public:
    float speedBoostStrength = 1.0f; // multiplier of the kart's boost strength
    float speedBoostDuration = 2.0f; // seconds

    void ProcessBehaviour(std::function<void()> OnComplete) override;
    EItemKind Kind() const override { return EItemKind::Speed; }
};

} // namespace kr
