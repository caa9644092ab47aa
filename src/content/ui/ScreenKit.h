#pragma once

#include "content/ui/HudArt.h"
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/render/TextLabel3D.h"

#include <string>

namespace kr {

class TextLabel;
class UiRect;
struct ScreenContext;
struct UiImage;

// Where a rect hangs in its parent: anchors and pivot together, named after the edge it keeps to.
struct Anchoring {
    Vec2 min;
    Vec2 max;
    Vec2 pivot;

    static constexpr Anchoring centre() { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}; }
    static constexpr Anchoring top() { return {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}}; }
    static constexpr Anchoring bottom() { return {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}}; }
    static constexpr Anchoring topLeft() { return {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}}; }
    static constexpr Anchoring topRight() { return {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}}; }
    static constexpr Anchoring left() { return {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}}; }
    static constexpr Anchoring right() { return {{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}}; }
    // Fills the parent; the size is then what is added to (or, negative, taken from) its span.
    static constexpr Anchoring stretch() { return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}}; }
};

// The few moves every screen is made of: a rect placed in its parent, a picture or a rounded
// panel on it, a text on it. Sizes and positions are canvas units of the 1080-wide reference.
class ScreenKit {
public:
    static UiRect& rect(UiRect& parent, std::string name, Anchoring anchoring, Vec2 position, Vec2 size);
    // A picture that lets the pointer through (decoration), tinted by `color`.
    static UiImage& picture(UiRect& rect, TexturePtr texture, Color color = Color::white());
    // The rect's size in canvas units as laid out in a reference-sized canvas: what its anchors span
    // of its parents' sizes plus its own.
    static Vec2 unitSize(const UiRect& rect);
    // A rounded panel drawn for the rect's own size.
    static UiImage& panel(UiRect& rect, float radius, Color color, PanelLook look = PanelLook::Flat);
    static TextLabel& text(UiRect& rect, std::string words, float size, Color color,
                           TextAlignment alignment = TextAlignment::Center);
    // Makes a text that shows what a player typed (a name) keep to its rect: smaller first, then
    // cut with an ellipsis, on one line, its tags shown as typed.
    static void fitLine(TextLabel& label, float minSize = 28.0f);
    // Makes the button's face (its label) sink while the finger holds it.
    static void pressable(UiRect& button, UiRect& face, ScreenContext& context);
    // Makes a counter shrink rather than run out of its rect when its number grows long.
    static TextLabel& shrinking(TextLabel& label, float minSize = 28.0f);
    // A text with a dark copy a few units below it, readable over any part of the 3-D view: two
    // children of `rect`, the shadow drawn first. Whoever rewrites the text rewrites both, which is
    // why the HUD's counters are lists of texts.
    struct Shadowed {
        TextLabel& face;
        TextLabel& shadow;
    };
    static Shadowed shadowedText(UiRect& rect, const std::string& words, float size, Color color,
                                 TextAlignment alignment = TextAlignment::Center);
};

} // namespace kr
