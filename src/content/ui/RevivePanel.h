#pragma once

namespace kr {

class UiRect;
struct ScreenContext;

// The revive offer with its draining bar. Nothing in the game opens it and the results hide it;
// it is built so the HUD's references are whole and the panel looks right if it ever shows.
class RevivePanel {
public:
    static UiRect& build(UiRect& canvas, ScreenContext& context);
};

} // namespace kr
