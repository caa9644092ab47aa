/*
 * Keeps the bought stage of each upgrade and derives its multiplier, shown number and price from
 * the authored record. Stages are read from the key-value store in onEnabled, and IncrementUpgrade
 * writes each change back at once. The getters go through record and the bought fraction, so they
 * follow a purchase without any cached value to refresh. BuyUpgrade ties these together with the
 * coins, the HUD, the sound and the kart's looks.
 */
#include "progression/UserProgression.h"

#include "core/GameState.h"
#include "core/IPlayerKartLooks.h"
#include "core/IRaceHud.h"
#include "core/ISoundPlayer.h"
#include "platform/core/KeyValueStore.h"
#include "platform/math/Mathf.h"

#include <vector>

namespace kr {

void UserProgression::onEnabled() {
    for (const auto& [type, upgrade] : upgrades) {
        // Adds only the missing types. The loop below then replaces every stage with the stored
        // one, so a stage already in the map decides nothing but that its type is loaded.
        userUpgrades.try_emplace(type, 0);
    }
    std::vector<UpgradeType> types;
    for (const auto& [type, stage] : userUpgrades) {
        types.push_back(type);
    }
    KeyValueStore& store = KeyValueStore::instance();
    for (UpgradeType type : types) {
        userUpgrades[type] = store.getInt(StoreKey(type), 0);
    }
}

// A type without a record is an authoring slip the loader already refuses; should one get here
// anyway, it reads as no upgrade: a neutral multiplier, nothing shown, nothing to buy.

float UserProgression::GetUpgradeValue(UpgradeType type, bool nextStage) const {
    const UpgradeProcedural* upgrade = record(type);
    if (upgrade == nullptr) {
        return 1.0f;
    }
    // With valueRange 1 to 2, four stages and one bought, this gives 1.25, or 1.5 for nextStage.
    return mathf::lerp(upgrade->valueRange.x, upgrade->valueRange.y,
                       stageFraction(*upgrade, type, nextStage));
}

float UserProgression::GetUpgradeDisplay(UpgradeType type, bool nextStage) const {
    const UpgradeProcedural* upgrade = record(type);
    if (upgrade == nullptr) {
        return 0.0f;
    }
    return mathf::lerp(upgrade->displayRange.x, upgrade->displayRange.y,
                       stageFraction(*upgrade, type, nextStage));
}

int UserProgression::GetUpgradeStage(UpgradeType type) const {
    const auto it = userUpgrades.find(type);
    return it != userUpgrades.end() ? it->second : 0;
}

int UserProgression::GetUpgradeCost(UpgradeType type) const {
    const UpgradeProcedural* upgrade = record(type);
    if (upgrade == nullptr) {
        return 0;
    }
    // The next stage is priced by what is already bought: of four stages, the first reads the
    // curve at 0 and the last at 0.75.
    const float bought = static_cast<float>(GetUpgradeStage(type)) / static_cast<float>(upgrade->stages);
    // Truncated toward zero: a curve reading 250.7 asks 250 coins.
    return static_cast<int>(upgrade->cost.evaluate(bought));
}

// Nothing means there is no stage left to buy or no usable record; false means too few coins.
// Callers must look at the value inside, as an optional holding false still tests as true.
std::optional<bool> UserProgression::CanPurchaseUpgrade(UpgradeType type) const {
    const UpgradeProcedural* upgrade = record(type);
    if (upgrade == nullptr || GetUpgradeStage(type) + 1 > upgrade->stages) {
        return std::nullopt;
    }
    return GameState::coins >= static_cast<float>(GetUpgradeCost(type));
}

// With deductCoins false the stage is granted whatever the balance, even without a GameState.
void UserProgression::BuyUpgrade(UpgradeType type, bool deductCoins) {
    const UpgradeProcedural* upgrade = record(type);
    if (upgrade == nullptr || GetUpgradeStage(type) + 1 > upgrade->stages) {
        return;
    }
    // Read before IncrementUpgrade, which moves the price on to the following stage.
    const int cost = GetUpgradeCost(type);
    GameState* game = GameState::Instance();
    // Taking the coins needs the race's GameState; without one there is no purchase rather than a
    // free one.
    const bool canPay = game != nullptr && GameState::coins >= static_cast<float>(cost);
    if (canPay || !deductCoins) {
        if (deductCoins) {
            // game cannot be null here: with deductCoins set, only canPay leads into this block.
            game->AddCoins(-static_cast<float>(cost), false);
        }
        // Raised before the HUD and the kart are refreshed, so that they read the new stage.
        IncrementUpgrade(type, 1);
        if (IRaceHud* hud = IRaceHud::Instance()) {
            hud->UpdateUpgradeDisplay(hud->SelectedUpgrade(), {});
            hud->UpdateCoinCount();
        }
        if (type == UpgradeType::Speed) {
            if (game != nullptr) {
                game->OnCartUpgradePurchased.invoke();
            }
            PlaySound("Wrench");
        }
    }
    // Whether or not the coins covered it, the player's kart shows its Speed stage.
    if (IPlayerKartLooks* looks = IPlayerKartLooks::Instance()) {
        looks->SetUpgradeStage(GetUpgradeStage(UpgradeType::Speed));
    }
}

// Keeping the stage within the authored count is left to the caller; BuyUpgrade checks it first.
void UserProgression::IncrementUpgrade(UpgradeType upgradeType, int amount) {
    int& stage = userUpgrades[upgradeType];
    stage += amount;
    KeyValueStore& store = KeyValueStore::instance();
    store.setInt(StoreKey(upgradeType), stage);
    store.save();
}

// Saved stages are found by this exact text, so changing the prefix or a ToString name makes them
// read as 0.
std::string UserProgression::StoreKey(UpgradeType type) {
    return "Upgrade_" + std::string(ToString(type));
}

const UpgradeProcedural* UserProgression::record(UpgradeType type) const {
    const auto it = upgrades.find(type);
    // A record with no stages counts as missing, which keeps the divisions by stages from dividing
    // by zero.
    return it != upgrades.end() && it->second.stages > 0 ? &it->second : nullptr;
}

float UserProgression::stageFraction(const UpgradeProcedural& upgrade, UpgradeType type,
                                     bool nextStage) const {
    // Once all of four stages are bought, nextStage gives 5/4, which reads as the last stage.
    const int stage = GetUpgradeStage(type) + (nextStage ? 1 : 0);
    return static_cast<float>(stage) / static_cast<float>(upgrade.stages); // lerp clamps it to [0, 1]
}

} // namespace kr
