#pragma once

namespace kr {

class UiRect;
struct ScreenContext;

// The top of the race screen, under the phone's top edge: the progress bar with the player's and the
// leader's markers and the finish flag, the race position on the left and the coin counter on the
// right.
class TopHud {
public:
    static void build(UiRect& inGame, ScreenContext& context);
};

} // namespace kr
