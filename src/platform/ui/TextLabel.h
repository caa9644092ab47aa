#pragma once

#include "platform/math/Color.h"
#include "platform/render/Font.h"
#include "platform/render/TextLabel3D.h"
#include "platform/ui/TextLayout.h"

#include <cstdint>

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

// What a line does that is wider than its rect: runs past the edges, ends in an ellipsis at a
// character boundary, or is trimmed at the rect's edges.
enum class TextOverflow { Overflow, Ellipsis, Clip };

// A text of the UI. The text may carry rich-text tags: <size=N>…</size> sets an absolute size for
// what it encloses, <sprite=N> places picture N of the sprite sheet inline (the coin icon). A tag
// that is malformed or never closed is shown as the characters it is made of, so a typo in a
// translation stays visible instead of swallowing the rest of the line. A line feed starts a new
// line; other control characters are not drawn. Any script shows, right-to-left ones in their
// order, in the font chain's faces.
class TextLabel {
public:
    std::string text;
    float fontSize = 36.0f;
    Color color = Color::white();
    TextAlignment alignment = TextAlignment::Center;
    FontPtr font; // null: the default font
    // The pictures of <sprite=N>, by N; a missing one leaves its square empty.
    std::vector<TexturePtr> sprites;
    // Shrinks every run alike until the widest line fits the rect's width, not below minFontSize.
    bool autoSize = false;
    float minFontSize = 18.0f;
    TextOverflow overflow = TextOverflow::Overflow;
    // A line feed is dropped like any other control character: for names, which are one line
    // whatever a player pasted into them.
    bool singleLine = false;
    // Off, tags are shown as the characters they are: a player who calls themselves
    // "<size=900>" gets that name, not a giant one.
    bool richText = true;

    // The runs of `text` at `fontSize`, neighbours of the same size merged.
    std::vector<TextRun> runs() const;
    // The same into `out`, keeping its storage: for a label laid out again every frame.
    void runs(std::vector<TextRun>& out) const;
    // `text` without its tags, pictures left out: what a reader of the label sees as words.
    std::string plainText() const;

    static std::vector<TextRun> parse(std::string_view text, float baseSize);
    static void parse(std::string_view text, float baseSize, std::vector<TextRun>& out);

    // The font that draws the label at that many screen pixels per canvas unit: its own, else the
    // default chain at the size its tallest run needs; null when no font is installed.
    FontPtr activeFont(float pixelsPerUnit = 1.0f) const;
    // The text laid out in a rect of that size (canvas units). Kept until the text, a setting that
    // moves glyphs, the size, the font or the font's atlas changes, so a steady label is not laid
    // out again.
    const TextLayout& layout(Vec2 rectSize, float pixelsPerUnit = 1.0f) const;
    // Widest line and total height at fontSize (no auto-size, no cut), in canvas units.
    Vec2 measure() const;

private:
    struct LayoutKey {
        std::string text;
        float fontSize = 0.0f;
        bool autoSize = false;
        float minFontSize = 0.0f;
        TextOverflow overflow = TextOverflow::Overflow;
        bool singleLine = false;
        bool richText = true;
        TextAlignment alignment = TextAlignment::Center;
        Vec2 rectSize;
        float pixelsPerUnit = 0.0f;
        const Font* font = nullptr;

        bool operator==(const LayoutKey&) const = default;
    };
    mutable LayoutKey layoutKey_;
    mutable TextLayout layout_;
    mutable FontPtr layoutFont_; // the font layout_ was made with; null before the first
    mutable uint64_t layoutGeneration_ = 0;
};

} // namespace kr
