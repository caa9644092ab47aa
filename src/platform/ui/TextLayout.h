#pragma once

#include "platform/math/Vec2.h"
#include "platform/render/Texture.h"

#include <vector>

namespace kr {

class Font;
class TextLabel;

// One quad of laid-out text: a glyph from the font's atlas or an inline picture, in canvas units
// from the bottom-left corner of the label's rect.
struct TextQuad {
    Vec2 min;
    Vec2 max;
    Vec2 uvMin;
    Vec2 uvMax;
    bool colour = false; // an emoji: drawn in its own colours, not the label's
    int sprite = -1;     // picture of the label's sprite sheet, or -1 for a glyph
};

// A label's text placed in a rect: lines at each line feed, each shaped (bidi, fallback faces)
// and aligned, the block centred vertically. Auto-size shrinks every run alike until the widest
// line fits the width, down to the label's minimum; an ellipsis then cuts what still does not
// fit, on character boundaries, and clipping trims quads at the rect's edges.
class TextLayout {
public:
    std::vector<TextQuad> quads; // in drawing order
    Vec2 size;                   // the text as placed: widest line and the lines' height
    float fontSize = 0.0f;       // the label's base size after auto-size
    bool cut = false;            // an ellipsis replaced part of a line
    TexturePtr atlas;            // where the glyphs' pictures are

    static TextLayout build(const TextLabel& label, Font& font, Vec2 rectSize);
    // The same into `out`, keeping its storage.
    static void build(const TextLabel& label, Font& font, Vec2 rectSize, TextLayout& out);
    // Widest line and total height at the label's own sizes, in canvas units.
    static Vec2 measure(const TextLabel& label, Font& font);
};

} // namespace kr
