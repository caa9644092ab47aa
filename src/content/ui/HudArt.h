#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/render/Texture.h"

#include <map>
#include <tuple>

namespace kr {

// The colours of the race screens: bright, saturated, and dark enough behind white text to read
// over sky, asphalt and grass alike.
struct HudColors {
    static constexpr Color ink = Color::fromHex(0x1B1F3B);          // text on light panels, outlines
    static constexpr Color shade = Color::fromHex(0x141833, 0.72f); // dark translucent panels
    static constexpr Color paper = Color::fromHex(0xFFFFFF);        // light panels, the name field
    static constexpr Color gold = Color::fromHex(0xFFC21A);         // coins, the crown, "Finish!"
    static constexpr Color go = Color::fromHex(0x35C759);           // Start, Continue, the filled bars
    static constexpr Color player = Color::fromHex(0x22D3FF);       // everything that means "you"
    static constexpr Color danger = Color::fromHex(0xFF4D5E);       // "Unlucky!", knock-outs
    static constexpr Color muted = Color::fromHex(0x8E96C8);        // secondary text, empty bars
};

// How a rounded panel is lit: every look is drawn white and tinted by the image's colour.
enum class PanelLook {
    Flat,   // a light top-to-bottom gradient: cards, pills, bars
    Button, // a raised face over a darker lip: thumbs know where to press
    Field,  // a thin darker rim: a text field
};

// The pictures of the race screens, generated (no picture file ships with the game). Fixed
// pictures are drawn once per process and shared by every race; rounded panels are drawn at the
// proportions of the rect that shows them, so their corners stay round.
class HudArt {
public:
    static HudArt& shared();

    TexturePtr coin;         // the coin, also the labels' <sprite=0>
    TexturePtr crown;        // the leader's marker on the progress bar
    TexturePtr playerMarker; // the player's marker on the progress bar
    TexturePtr chevronLeft;  // the lane-switch arrows (white, tinted)
    TexturePtr chevronRight;
    TexturePtr pointerDown; // the tip of the "YOU" tag above the player's kart (white, tinted)
    TexturePtr hand;        // the pointing hand of the hints
    TexturePtr knockout;    // the star of the knock-out counters
    TexturePtr glow;        // a soft disc behind the countdown
    TexturePtr fadeUp;      // opaque at the bottom row, clear at the top (white, tinted)
    TexturePtr checker;     // the finish flag at the end of the progress bar

    // A rounded panel for a rect of `size` canvas units with corners of `radius` units.
    TexturePtr panel(Vec2 size, float radius, PanelLook look = PanelLook::Flat);

private:
    HudArt();

    std::map<std::tuple<int, int, int, PanelLook>, TexturePtr> panels_;
};

} // namespace kr
