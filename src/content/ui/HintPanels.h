#pragma once

namespace kr {

class UiRect;
struct ScreenContext;

// The three hints of the race screen, all hidden until the HUD shows them: steering (during the
// countdown), ramming (the first knock-out ram, with its dismiss control) and gliding (the first
// finish glide, until the player touches the screen). Each has the swaying hand.
class HintPanels {
public:
    static void build(UiRect& inGame, ScreenContext& context);
};

} // namespace kr
