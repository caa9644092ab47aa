#pragma once

#include "core/UpgradeType.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "presentation/IUpgradeDisplay.h"

#include <array>
#include <memory>
#include <vector>

namespace kr {

class TextLabel;
class UiRect;
class UserInterfaceController;
class UserProgression;
struct UiButton;
struct UiImage;

// An upgrade panel: the title and level of the upgrade the HUD has selected, its current and next
// value, the price of the next stage, and the purchase button in one of two variants: paid with
// coins, or (when the coins do not cover the price) by watching a video, an offer nothing in the
// game grants yet, so that variant does nothing. The panel takes the tints of the selector last
// chosen. The HUD's m_UpgradeInterfaceController lists it; the screens author its references.
//
// The panel shows its first upgrade when the scene starts but is only seen with the results, after
// the race has changed the coin balance: whenever the balance differs from the one it last showed,
// it shows the selected upgrade again, so the button offers what the coins can buy now.
class UpgradeInterfaceController : public Component, public IUpgradeDisplay {
public:
    std::shared_ptr<UserProgression> userProgression;
    UiRect* upgrades = nullptr; // the panel
    TextLabel* upgradeInfo = nullptr;
    TextLabel* upgradeCurrent = nullptr;
    TextLabel* upgradeNext = nullptr; // the next value, or "MAX"
    UiRect* upgradeWithCurrency = nullptr;
    UiRect* upgradeWithRewardedVideo = nullptr;
    TextLabel* upgradeCost = nullptr; // the price, or "MAX"
    std::array<UiImage*, 2> upgradeButton{};
    UiButton* upgradeButtonClickable = nullptr;
    UiImage* nextUpgradeBackground = nullptr;
    std::array<Color, 2> activeColors{};

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;

    // `colors`, when not empty, are the new tints: the first for upgradeButton[0], the second for
    // upgradeButton[1] and the next value's background.
    void UpdateUpgradeDisplay(UpgradeType upgradeType, const std::vector<Color>& colors) override;

    // The coins do not cover the next stage, so the video variant of the button shows.
    bool upgradeWithRewardedVideoValid() const { return upgradeWithRewardedVideoValid_; }

private:
    bool upgradeWithRewardedVideoValid_ = false;
    bool upgradeWithRewardedVideoTriggered_ = false; // no video purchase exists to start one
    Ref<UserInterfaceController> m_UserInterfaceController;

    UpgradeType shownType_ = UpgradeType::Speed;
    float shownCoins_ = 0.0f; // the balance the panel last showed its button for
    bool shown_ = false;      // nothing shown yet keeps the authored tints
};

} // namespace kr
