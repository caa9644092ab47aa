#pragma once

#include "items/Item.h"

namespace kr {

// Freezes every opponent except the one that used it; the player's kart is never frozen.
class ItemFreeze : public Item {
public:
    float m_FreezeTime = 3.0f; // seconds of real time

    void ProcessBehaviour(std::function<void()> OnComplete) override;
    EItemKind Kind() const override { return EItemKind::Freeze; }
};

} // namespace kr
