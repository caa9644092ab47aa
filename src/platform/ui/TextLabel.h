#pragma once

#include "platform/math/Color.h"
#include "platform/render/Font.h"
#include "platform/render/TextLabel3D.h"

#include <string>
#include <string_view>
#include <vector>

namespace kr {

// One piece of a label's text with a single size, or one inline picture.
struct TextRun {
    std::string text;     // empty for a picture
    float size = 0.0f;    // font size in canvas units
    int spriteIndex = -1; // picture of the label's sprite sheet, or -1 for text

    bool operator==(const TextRun&) const = default;
};

// A text of the UI. The text may carry rich-text tags: <size=N>…</size> sets an absolute size for
// what it encloses, <sprite=N> places picture N of the sprite sheet inline (the coin icon). A tag
// that is malformed or never closed is shown as the characters it is made of, so a typo in a
// translation stays visible instead of swallowing the rest of the line.
class TextLabel {
public:
    std::string text;
    float fontSize = 36.0f;
    Color color = Color::white();
    TextAlignment alignment = TextAlignment::Center;
    FontPtr font; // null: the default font
    // The pictures of <sprite=N>, by N; a missing one leaves its square empty.
    std::vector<TexturePtr> sprites;

    // The runs of `text` at `fontSize`, neighbours of the same size merged.
    std::vector<TextRun> runs() const { return parse(text, fontSize); }
    // `text` without its tags, pictures left out: what a reader of the label sees as words.
    std::string plainText() const;

    static std::vector<TextRun> parse(std::string_view text, float baseSize);
};

} // namespace kr
