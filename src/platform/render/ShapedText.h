#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kr {

// One glyph of a shaped line, in the font's pixels: `x` is where its pen position starts, measured
// from the line's left end, and (offsetX, offsetY) is HarfBuzz's nudge of the picture from there.
struct ShapedGlyph {
    uint16_t face = 0;    // index into the font's chain
    uint32_t glyph = 0;   // the face's glyph index
    uint32_t cluster = 0; // the first character (code point index, controls removed) it draws
    float x = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float advance = 0.0f;
};

// A line of text as it appears: glyphs in visual order, left to right, whatever the direction the
// text reads in.
struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    float width = 0.0f;       // pixels
    bool rightToLeft = false; // the paragraph's direction, from its first strong character
};

} // namespace kr
