#pragma once

namespace kr {

class UiRect;
struct ScreenContext;

// The race screen: the top HUD, the countdown, the item display, the lane-switch arrows, the tag
// that floats over the player's kart, the glide's coin counter with the landing popup's places,
// the hints, and the layer that popups and flying coins are made in (drawn over the rest).
class InGameScreen {
public:
    static UiRect& build(UiRect& canvas, ScreenContext& context);
};

} // namespace kr
