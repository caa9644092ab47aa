/*
 * Fills one panel's texts, picks the coin or video variant of the purchase button and applies the
 * tints, all in UpdateUpgradeDisplay. The HUD calls that on a selection, and onFrame calls it when
 * the coin balance differs from the one last shown. A click goes to GameState; if the purchase
 * changes the coins, the same balance check refreshes the panel.
 */
#include "presentation/UpgradeInterfaceController.h"

#include "core/GameState.h"
#include "platform/core/NumberFormat.h"
#include "platform/ui/UiRect.h"
#include "presentation/UserInterfaceController.h"
#include "progression/UserProgression.h"

#include <optional>
#include <string>

namespace kr {
namespace {

constexpr const char* kMaxText = "MAX";

// One decimal, halves to even, in its shortest form: 112.25 reads "112.2", 130 reads "130".
std::string displayText(float value, const std::string& suffix) {
    const float rounded = static_cast<float>(NumberFormat::roundHalfToEven(value, 1));
    return NumberFormat::shortest(rounded) + suffix;
}

void setText(TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->text = text;
    }
}

void setActive(UiRect* rect, bool active) {
    if (rect != nullptr) {
        rect->active = active;
    }
}

void tint(UiImage* image, Color color) {
    if (image != nullptr) {
        image->color = color;
    }
}

} // namespace

void UpgradeInterfaceController::onCreate() {
    // Read once at creation, so the HUD must exist by then; without it onFrame falls back to
    // shownType_.
    m_UserInterfaceController = Ref<UserInterfaceController>(UserInterfaceController::Instance());
    activeColors = {Color(), Color()};
}

void UpgradeInterfaceController::onBegin() {
    if (upgradeButtonClickable != nullptr) {
        upgradeButtonClickable->onClick += [] {
            if (GameState* game = GameState::Instance()) {
                game->BuyUpgrade(true);
            }
        };
    }
}

void UpgradeInterfaceController::onFrame() {
    if (shown_ && GameState::coins != shownCoins_) {
        const UserInterfaceController* hud = m_UserInterfaceController.get();
        // The empty colour list keeps the current tints.
        UpdateUpgradeDisplay(hud != nullptr ? hud->selectedUpgrade : shownType_, {});
    }
}

void UpgradeInterfaceController::UpdateUpgradeDisplay(UpgradeType upgradeType,
                                                      const std::vector<Color>& colors) {
    // Stops at the shorter list, so a single colour replaces only the first tint.
    for (size_t i = 0; i < colors.size() && i < activeColors.size(); ++i) {
        activeColors[i] = colors[i];
    }
    shown_ = true;
    shownType_ = upgradeType;
    // Recorded before the early returns, so a panel without data for its upgrade does not retry in
    // every frame.
    shownCoins_ = GameState::coins;
    if (userProgression == nullptr) {
        return;
    }
    const auto found = userProgression->upgrades.find(upgradeType);
    if (found == userProgression->upgrades.end()) {
        return;
    }
    const UpgradeProcedural& upgrade = found->second;
    const int stage = userProgression->GetUpgradeStage(upgradeType);
    // Stages count from 0, so stage 0 reads "Level 1".
    setText(upgradeInfo, upgrade.info + " (Level " + std::to_string(stage + 1) + ")");
    setText(upgradeCurrent,
            displayText(userProgression->GetUpgradeDisplay(upgradeType, false), upgrade.displaySuffix));

    bool showVideo = false;
    // With 5 stages, stage 4 still has a next one (5 > 5 is false), while stage 5 gives 6 > 5 and
    // shows "MAX".
    if (stage + 1 > upgrade.stages) {
        setText(upgradeNext, kMaxText);
        setText(upgradeCost, kMaxText);
    } else {
        setText(upgradeNext,
                displayText(userProgression->GetUpgradeDisplay(upgradeType, true), upgrade.displaySuffix));
        setText(upgradeCost, std::to_string(userProgression->GetUpgradeCost(upgradeType)));
        const std::optional<bool> purchasable = userProgression->CanPurchaseUpgrade(upgradeType);
        // An empty answer is not a refusal: the video variant needs a definite false.
        showVideo = purchasable.has_value() && !*purchasable && !upgradeWithRewardedVideoTriggered_;
    }
    setActive(upgradeWithCurrency, !showVideo);
    setActive(upgradeWithRewardedVideo, showVideo);
    upgradeWithRewardedVideoValid_ = showVideo;

    tint(upgradeButton[0], activeColors[0]);
    tint(upgradeButton[1], activeColors[1]);
    tint(nextUpgradeBackground, activeColors[1]);
}

} // namespace kr
