#pragma once

namespace kr {

class UiRect;
struct ScreenContext;

// The screen before the start: the level title at the top, the name field and the big Start button
// within the thumb's reach at the bottom, and the 3-D kart between them.
class PreGameScreen {
public:
    static UiRect& build(UiRect& canvas, ScreenContext& context);
};

} // namespace kr
