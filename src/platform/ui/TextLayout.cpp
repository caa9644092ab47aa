/*
 * Turns a label's runs into quads placed in canvas units. Runs are split into lines at line feeds
 * and shaped at the font's pixel size, so the width at another font size is a plain multiple of
 * the shaped one. Auto-size and then the ellipsis change these lines before the first quad exists;
 * after that the line heights are summed and a pen walks the lines from top to bottom. Measuring
 * stops after the split, so it sees neither auto-size nor cuts.
 */
#include "platform/ui/TextLayout.h"

#include "platform/render/Font.h"
#include "platform/text/Graphemes.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <memory>
#include <string>

namespace kr {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

// A run of one line: text shaped at the font's pixel size, or a picture.
struct Piece {
    std::string text;
    float size = 0.0f;
    int sprite = -1;
    // Null for a picture; width() and build() look at sprite first and read this for text alone.
    std::shared_ptr<const ShapedText> shaped;

    float width(const Font& font) const {
        // A picture is as wide as its size. Shaped widths are in font pixels: 90 pixels shaped at
        // pixel size 48 and drawn at size 24 take 90 * 24 / 48 = 45 units.
        return sprite >= 0 ? size : shaped->width * size / static_cast<float>(font.pixelSize());
    }
};

using Line = std::vector<Piece>;

void linesOf(const std::vector<TextRun>& runs, bool singleLine, Font& font, std::vector<Line>& lines) {
    // The first line keeps its storage: most labels are one line laid out again and again.
    lines.resize(1);
    lines.front().clear();
    for (const TextRun& run : runs) {
        if (run.spriteIndex >= 0) {
            lines.back().push_back({std::string(), run.size, run.spriteIndex, nullptr});
            continue;
        }
        // Each turn takes the text up to the next line feed, so "a\n\nb" gives three lines, the
        // middle one without pieces. A feed at the end of the run opens a line that the next run
        // continues.
        for (std::size_t from = 0;;) {
            const std::size_t end = singleLine ? std::string::npos : run.text.find('\n', from);
            std::string part = run.text.substr(from, end == std::string::npos ? end : end - from);
            if (!part.empty()) {
                auto shaped = font.shape(part);
                lines.back().push_back({std::move(part), run.size, -1, std::move(shaped)});
            }
            if (end == std::string::npos) {
                break;
            }
            lines.emplace_back();
            from = end + 1;
        }
    }
}

std::vector<Line> linesOf(const std::vector<TextRun>& runs, bool singleLine, Font& font) {
    std::vector<Line> lines;
    linesOf(runs, singleLine, font, lines);
    return lines;
}

float widthOf(const Line& line, const Font& font) {
    float width = 0.0f;
    for (const Piece& piece : line) {
        width += piece.width(font);
    }
    return width;
}

// The tallest run sets the line's height; an empty line keeps the label's size.
float tallestOf(const Line& line, float fallback) {
    float tallest = 0.0f;
    for (const Piece& piece : line) {
        tallest = std::max(tallest, piece.size);
    }
    return tallest > 0.0f ? tallest : fallback;
}

// The longest start of `piece` that, followed by an ellipsis, fits `room`; shaped together so the
// ellipsis lands at the reading end of the text, the left one for right-to-left names.
Piece ellipsised(const Piece& piece, float room, Font& font) {
    // starts[n] serves as the byte length of the first n characters, so a cut never splits a
    // multi-byte character.
    const std::vector<std::size_t> starts = Graphemes::boundaries(piece.text);
    auto candidate = [&](std::size_t characters) {
        std::string kept = piece.text.substr(0, starts[characters]);
        // Without this a cut just after a word would leave a gap before the dots.
        while (!kept.empty() && kept.back() == ' ') {
            kept.pop_back();
        }
        kept += kEllipsis;
        Piece cut{kept, piece.size, -1, font.shape(kept)};
        return cut;
    };
    // Binary search for the most characters that fit, which relies on the width growing with the
    // count. mid is rounded up because with low 3 and high 4 rounding down would try 3 again
    // without end.
    std::size_t low = 0; // fits, or nothing fits
    std::size_t high = starts.size() - 1;
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (candidate(mid).width(font) <= room) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // A low of 0 was not measured by the search, so in a very narrow room the result can still be
    // wider than `room`.
    return candidate(low);
}

// Cuts the line so that it fits `room` with an ellipsis at the end; false when it already fits.
bool ellipsise(Line& line, float room, float baseSize, Font& font) {
    if (widthOf(line, font) <= room) {
        return false;
    }
    // Pieces that fit stay whole, the first that does not is cut, and what follows it is dropped.
    // With room 100 and widths 60, 50 and 20, the second piece is cut to fit 40 and the third
    // goes.
    float used = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const float width = line[i].width(font);
        if (used + width <= room) {
            used += width;
            continue;
        }
        if (line[i].sprite >= 0) {
            // A picture is not cut in half: the ellipsis takes its place, at the text's size.
            const float size = i > 0 ? line[i - 1].size : std::min(line[i].size, baseSize);
            const Piece dots{std::string(kEllipsis), size, -1, font.shape(kEllipsis)};
            line.resize(i);
            line.push_back(dots);
        } else {
            // The cut is made before resize() destroys line[i], whose text it is taken from.
            const Piece cut = ellipsised(line[i], room - used, font);
            line.resize(i);
            line.push_back(cut);
        }
        return true;
    }
    return false;
}

// Trims a quad to the box, its texture coordinates with it; false when nothing is left.
bool clip(TextQuad& quad, Vec2 box) {
    const Vec2 min{std::max(quad.min.x, 0.0f), std::max(quad.min.y, 0.0f)};
    const Vec2 max{std::min(quad.max.x, box.x), std::min(quad.max.y, box.y)};
    if (min.x >= max.x || min.y >= max.y) {
        return false;
    }
    // The trimmed box has a positive width and height and lies inside the quad, so both spans are
    // above zero and at() can divide by them.
    const Vec2 span = quad.max - quad.min;
    const Vec2 uvSpan = quad.uvMax - quad.uvMin;
    const auto at = [&](Vec2 p) {
        // A quad from x = -10 to 30 with u from 0.2 to 0.6, trimmed at x = 0, starts at u = 0.2 +
        // 10 / 40 * 0.4 = 0.3.
        return Vec2{quad.uvMin.x + (p.x - quad.min.x) / span.x * uvSpan.x,
                    quad.uvMin.y + (p.y - quad.min.y) / span.y * uvSpan.y};
    };
    const Vec2 uvMin = at(min);
    const Vec2 uvMax = at(max);
    quad = {min, max, uvMin, uvMax, quad.colour, quad.sprite};
    return true;
}

} // namespace

Vec2 TextLayout::measure(const TextLabel& label, Font& font) {
    const std::vector<Line> lines = linesOf(label.runs(), label.singleLine, font);
    const float perPixel = 1.0f / static_cast<float>(font.pixelSize());
    Vec2 size;
    for (const Line& line : lines) {
        size.x = std::max(size.x, widthOf(line, font));
        // The line height is in font pixels: 60 at pixel size 48 gives 30 units for a line whose
        // tallest run is 24.
        size.y += font.lineHeight() * perPixel * tallestOf(line, label.fontSize);
    }
    return size;
}

TextLayout TextLayout::build(const TextLabel& label, Font& font, Vec2 rectSize) {
    TextLayout layout;
    build(label, font, rectSize, layout);
    return layout;
}

void TextLayout::build(const TextLabel& label, Font& font, Vec2 rectSize, TextLayout& layout) {
    // The layout may hold an earlier result, so every field is set again before the early return;
    // clear() keeps the storage of the quads.
    layout.quads.clear();
    layout.size = Vec2{};
    layout.cut = false;
    layout.fontSize = label.fontSize;
    layout.atlas = font.atlas();
    if (font.pixelSize() <= 0 || label.fontSize <= 0.0f) {
        return;
    }
    // Working lists kept between calls; a layout never starts another.
    thread_local std::vector<TextRun> runs;
    thread_local std::vector<Line> lines;
    label.runs(runs);
    float natural = 0.0f;
    linesOf(runs, label.singleLine, font, lines);
    for (const Line& line : lines) {
        natural = std::max(natural, widthOf(line, font));
    }
    if (label.autoSize && natural > rectSize.x && natural > 0.0f && label.fontSize > label.minFontSize) {
        const float k = std::max(rectSize.x / natural, label.minFontSize / label.fontSize);
        for (TextRun& run : runs) {
            run.size *= k;
        }
        layout.fontSize = label.fontSize * k;
        // Pieces hold copies of the run sizes, so the lines have to be built again after scaling.
        linesOf(runs, label.singleLine, font, lines);
    }
    if (label.overflow == TextOverflow::Ellipsis) {
        for (Line& line : lines) {
            // ellipsise() stands first in the || so that it runs for every line; the other way
            // round, the lines after the first cut would be skipped.
            layout.cut = ellipsise(line, rectSize.x, layout.fontSize, font) || layout.cut;
        }
    }

    const float perPixel = 1.0f / static_cast<float>(font.pixelSize());
    // The part of the line height below the baseline, for a font size of 1.
    const float descent = (font.lineHeight() - font.ascender()) * perPixel;
    for (const Line& line : lines) {
        layout.size.x = std::max(layout.size.x, widthOf(line, font));
        layout.size.y += font.lineHeight() * perPixel * tallestOf(line, layout.fontSize);
    }
    // y runs up from the rect's bottom edge. Text 40 high in a rect of 100 starts at 70, with 30
    // free above and below; text taller than the rect sticks out equally on both sides.
    float top = (rectSize.y + layout.size.y) * 0.5f;
    for (const Line& line : lines) {
        const float tallest = tallestOf(line, layout.fontSize);
        const float lineHeight = font.lineHeight() * perPixel * tallest;
        // The tallest run fixes one baseline for the whole line, so runs of different sizes stand
        // on it together.
        const float baseline = top - lineHeight + descent * tallest;
        top -= lineHeight;
        const float width = widthOf(line, font);
        float pen = label.alignment == TextAlignment::Left    ? 0.0f
                    : label.alignment == TextAlignment::Right ? rectSize.x - width
                                                              : (rectSize.x - width) * 0.5f;
        for (const Piece& piece : line) {
            if (piece.sprite >= 0) {
                // Lowered by the descent of text of the same size, so the picture covers the
                // height from there up instead of standing on the baseline.
                const float bottom = baseline - descent * piece.size;
                layout.quads.push_back({{pen, bottom},
                                        {pen + piece.size, bottom + piece.size},
                                        {0, 0},
                                        {1, 1},
                                        false,
                                        piece.sprite});
                pen += piece.size;
                continue;
            }
            const float k = piece.size * perPixel;
            for (const ShapedGlyph& shaped : piece.shaped->glyphs) {
                const Font::Glyph& g = font.glyph(shaped.face, shaped.glyph);
                // Glyphs without area need no quad, and skipping them moves nothing, since the
                // later glyphs carry their own x.
                if (g.size.x <= 0.0f || g.size.y <= 0.0f) {
                    continue;
                }
                // shaped.x counts from the start of the piece, so the pen stays put inside the
                // loop and moves by the whole width afterwards. bearing.y is the glyph's top edge
                // above the baseline, hence the height taken off to reach the bottom corner.
                const Vec2 min{pen + (shaped.x + shaped.offsetX + g.bearing.x) * k,
                               baseline + (shaped.offsetY + g.bearing.y - g.size.y) * k};
                layout.quads.push_back({min, min + g.size * k, g.uvMin, g.uvMax, g.colour, -1});
            }
            pen += piece.width(font);
        }
    }
    // layout.size keeps its value from before the trimming, so it can be larger than what is
    // drawn.
    if (label.overflow == TextOverflow::Clip) {
        std::erase_if(layout.quads, [&](TextQuad& quad) { return !clip(quad, rectSize); });
    }
}

} // namespace kr
