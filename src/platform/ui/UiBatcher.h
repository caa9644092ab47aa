#pragma once

namespace kr {

struct RenderFrame;
class UiCanvas;

// Turns the canvas into the frame's overlay: one quad per image, glyph and inline picture, in draw
// order (parents under children, later siblings on top). Small pictures are drawn from the shared
// UiAtlas and consecutive quads with the same texture share one draw command, so a screen of
// panels and icons is one draw and each run of text one more (its glyphs all sit in the font's
// atlas).
class UiBatcher {
public:
    static void append(const UiCanvas& canvas, RenderFrame& frame);
};

} // namespace kr
