#pragma once

namespace kr {

class UiRect;
struct ScreenContext;

// The results: the headline, the standings (or "Disqualified!" in their place), the level bar
// with the two level numbers, the coins won, the coin total and the knock-outs, and the pulsing
// Continue button at the bottom, with the upgrade panel between the card and Continue.
class PostGameScreen {
public:
    static UiRect& build(UiRect& canvas, ScreenContext& context);
};

} // namespace kr
