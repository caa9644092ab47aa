#pragma once

#include "core/UpgradeType.h"

namespace kr {

// The player's upgrades as the game flow and the roster read them: the multiplier of an upgrade and
// its bought stage, and the purchase. The records and the buying live with the progression, which
// implements this; GameState only holds it.
class IUserProgression {
public:
    virtual ~IUserProgression() = default;

    // The value at the current stage (or the next one).
    virtual float GetUpgradeValue(UpgradeType type, bool nextStage) const = 0;
    virtual int GetUpgradeStage(UpgradeType type) const = 0;
    // Buys the next stage of that upgrade, paying for it when `deductCoins`.
    virtual void BuyUpgrade(UpgradeType type, bool deductCoins) = 0;
};

} // namespace kr
