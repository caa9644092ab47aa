#pragma once

#include "core/IUserProgression.h"
#include "core/UpgradeType.h"
#include "progression/UpgradeProcedural.h"

#include <map>
#include <optional>
#include <string>

namespace kr {

// The player's upgrades: the authored definitions and the bought stage of each, kept in step with
// the key-value store ("Upgrade_" + type name). One asset serves the game; GameState, the roster and
// the upgrade panels share it.
class UserProgression : public IUserProgression {
public:
    std::map<UpgradeType, UpgradeProcedural> upgrades; // authored
    std::map<UpgradeType, int> userUpgrades;           // bought stage per type, from the store

    // The loading step: every defined upgrade gets a stage, and every stage is read from the store.
    void onEnabled();

    // The value at the current stage (or the next one); at the last stage both read valueRange.y.
    float GetUpgradeValue(UpgradeType type, bool nextStage) const override;
    float GetUpgradeDisplay(UpgradeType type, bool nextStage) const;
    int GetUpgradeStage(UpgradeType type) const override;
    // The price of the next stage in whole coins.
    int GetUpgradeCost(UpgradeType type) const;
    // None at the last stage; otherwise whether the coin balance covers the price.
    std::optional<bool> CanPurchaseUpgrade(UpgradeType type) const;
    void BuyUpgrade(UpgradeType type, bool deductCoins) override;
    void IncrementUpgrade(UpgradeType upgradeType, int amount);

    static std::string StoreKey(UpgradeType type);

private:
    const UpgradeProcedural* record(UpgradeType type) const;
    float stageFraction(const UpgradeProcedural& upgrade, UpgradeType type, bool nextStage) const;
};

} // namespace kr
