#pragma once

namespace kr {

class UiRect;
struct ScreenContext;

// The upgrade panel of the results: a selector tab per upgrade (Speed, Coins) and the coin
// balance along its top; under them the selected upgrade's title and level, its value now and
// after the next stage, and the purchase button with the price. The panel and the purchase
// button take the colours of the selected tab.
class UpgradePanel {
public:
    // The panel hangs from `top` (canvas units above the screen's centre), centred across.
    static UiRect& build(UiRect& screen, ScreenContext& context, float top);
    // Its height in canvas units, for the screen to leave room under the results.
    static float height();
};

} // namespace kr
