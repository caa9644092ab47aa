/*
 * Turns a label's text into runs of one size or one sprite, and keeps the finished layout until
 * something it depends on changes. Parsing goes in two passes: pairedTags() finds the tags that
 * count, then parse() cuts the text at them while a stack tracks the current size. Whatever is not
 * accepted as a tag stays in the text as ordinary characters. activeFont() reads the runs to pick
 * a font when the label has none, and layout() builds with that font.
 */
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace kr {
namespace {

enum class TagKind { SizeOpen, SizeClose, Sprite };

struct Tag {
    TagKind kind;
    std::size_t begin;
    std::size_t end; // one past '>'
    float value = 0.0f;
};

// The whole string must be a number: "12px" stops early and is refused, as is an empty string.
std::optional<float> numberOf(std::string_view digits) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
    }
    return value;
}

// Expects `at` to be the position of a '<'. For "<size=40>" at 0 the '>' is at 8, the body is
// "size=40" and the tag ends at 9.
std::optional<Tag> tagAt(std::string_view text, std::size_t at) {
    const std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view body = text.substr(at + 1, close - at - 1);
    if (body == "/size") {
        return Tag{TagKind::SizeClose, at, close + 1};
    }
    for (const auto& [prefix, kind] : {std::pair{std::string_view("size="), TagKind::SizeOpen},
                                       std::pair{std::string_view("sprite="), TagKind::Sprite}}) {
        if (body.starts_with(prefix)) {
            const std::optional<float> value = numberOf(body.substr(prefix.size()));
            const bool whole = value && *value == std::floor(*value);
            // Fractions are fine for a size but not for a sprite, whose value becomes an index.
            // Negative values are refused for both; a negative sprite index is also how a run is
            // marked as text.
            if (!value || *value < 0.0f || (kind == TagKind::Sprite && !whole)) {
                return std::nullopt;
            }
            return Tag{kind, at, close + 1, *value};
        }
    }
    return std::nullopt;
}

// The well-formed tags of the text; size tags only where an opening one has its closing one.
std::vector<Tag> pairedTags(std::string_view text) {
    std::vector<Tag> found;
    // After a failed match the search moves on by one character only, so in "<<size=20>" the
    // second '<' still yields a tag.
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (std::optional<Tag> tag = tagAt(text, at)) {
            found.push_back(*tag);
            // The loop adds 1, so the next search starts right after the '>'.
            at = tag->end - 1;
        }
    }
    std::vector<bool> keep(found.size(), false);
    // Indices of opening tags still waiting for a partner. A closing tag takes the innermost: in
    // "<size=20><size=30>a</size>" the 30 is paired and the 20 stays visible as text. A closing
    // tag with nothing open is left as text too.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < found.size(); ++i) {
        switch (found[i].kind) {
        case TagKind::Sprite:
            keep[i] = true;
            break;
        case TagKind::SizeOpen:
            open.push_back(i);
            break;
        case TagKind::SizeClose:
            if (!open.empty()) {
                keep[open.back()] = true;
                keep[i] = true;
                open.pop_back();
            }
            break;
        }
    }
    std::vector<Tag> tags;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (keep[i]) {
            tags.push_back(found[i]);
        }
    }
    return tags;
}

// Joins text of equal size into one run, so an empty pair of size tags does not split it:
// "a<size=20></size>b" gives the single run "ab". A sprite in between does split it.
void appendText(std::vector<TextRun>& runs, std::string_view text, float size) {
    if (text.empty()) {
        return;
    }
    if (!runs.empty() && runs.back().spriteIndex < 0 && runs.back().size == size) {
        runs.back().text += text;
    } else {
        runs.push_back({std::string(text), size, -1});
    }
}

} // namespace

std::vector<TextRun> TextLabel::parse(std::string_view text, float baseSize) {
    std::vector<TextRun> runs;
    parse(text, baseSize, runs);
    return runs;
}

void TextLabel::parse(std::string_view text, float baseSize, std::vector<TextRun>& runs) {
    runs.clear();
    // The open sizes; kept, as the labels of a frame are parsed one after the other.
    thread_local std::vector<float> sizes;
    // The base size lies at the bottom. Since only paired size tags arrive here, a pop never
    // removes it and back() is valid throughout. With base 30, "a<size=20>b</size>c" gives a at
    // 30, b at 20 and c at 30.
    sizes.assign(1, baseSize);
    std::size_t from = 0;
    for (const Tag& tag : pairedTags(text)) {
        appendText(runs, text.substr(from, tag.begin - from), sizes.back());
        from = tag.end;
        switch (tag.kind) {
        case TagKind::SizeOpen:
            sizes.push_back(tag.value);
            break;
        case TagKind::SizeClose:
            sizes.pop_back();
            break;
        case TagKind::Sprite:
            runs.push_back({std::string(), sizes.back(), static_cast<int>(tag.value)});
            break;
        }
    }
    appendText(runs, text.substr(from), sizes.back());
}

FontPtr TextLabel::activeFont(float pixelsPerUnit) const {
    if (font) {
        return font;
    }
    // Starts from the label's own size, so smaller runs do not lower it. With size 20, a run of 50
    // and 2 pixels per unit, the default font is asked for at 100.
    float tallest = fontSize;
    thread_local std::vector<TextRun> scratch;
    runs(scratch);
    for (const TextRun& run : scratch) {
        tallest = std::max(tallest, run.size);
    }
    return Font::defaultFontFor(tallest * pixelsPerUnit);
}

// The reference is to storage inside the label, which the next call may overwrite. A new field
// that affects the layout has to go both into the comparison and into the key stored at the end,
// or a stale layout will be returned.
const TextLayout& TextLabel::layout(Vec2 rectSize, float pixelsPerUnit) const {
    // Compared and kept in place: a label laid out again every frame (a pulsing size) keeps the
    // key's text and the layout's storage.
    const auto sameKey = [&](const LayoutKey& k) {
        return k.text == text && k.fontSize == fontSize && k.autoSize == autoSize &&
               k.minFontSize == minFontSize && k.overflow == overflow && k.singleLine == singleLine &&
               k.richText == richText && k.alignment == alignment && k.rectSize == rectSize &&
               k.pixelsPerUnit == pixelsPerUnit && k.font == font.get();
    };
    // The generation is checked as well because a changed atlas may have moved the glyphs the
    // layout points to, even when the label is the same.
    if (layoutFont_ && sameKey(layoutKey_) && layoutFont_->atlasGeneration() == layoutGeneration_) {
        return layout_;
    }
    layoutFont_ = activeFont(pixelsPerUnit);
    // The null font also fails the check above, so the next call tries again instead of keeping
    // the empty layout.
    if (!layoutFont_) {
        layout_ = TextLayout();
        return layout_;
    }
    const uint64_t generation = layoutFont_->atlasGeneration();
    TextLayout::build(*this, *layoutFont_, rectSize, layout_);
    if (layoutFont_->atlasGeneration() != generation) {
        // The atlas grew while this text added its glyphs: their places are known only now.
        TextLayout::build(*this, *layoutFont_, rectSize, layout_);
    }
    layoutGeneration_ = layoutFont_->atlasGeneration();
    layoutKey_.text = text;
    layoutKey_.fontSize = fontSize;
    layoutKey_.autoSize = autoSize;
    layoutKey_.minFontSize = minFontSize;
    layoutKey_.overflow = overflow;
    layoutKey_.singleLine = singleLine;
    layoutKey_.richText = richText;
    layoutKey_.alignment = alignment;
    layoutKey_.rectSize = rectSize;
    layoutKey_.pixelsPerUnit = pixelsPerUnit;
    // The label's own font, null when the default is used; the font actually drawn with is in
    // layoutFont_.
    layoutKey_.font = font.get();
    return layout_;
}

Vec2 TextLabel::measure() const {
    const FontPtr drawing = activeFont();
    return drawing ? TextLayout::measure(*this, *drawing) : Vec2{};
}

std::vector<TextRun> TextLabel::runs() const {
    std::vector<TextRun> out;
    runs(out);
    return out;
}

void TextLabel::runs(std::vector<TextRun>& out) const {
    // Without rich text the tags are plain characters, and empty text gives no run at all, just as
    // parse() does.
    if (!richText) {
        out.clear();
        if (!text.empty()) {
            out.push_back({text, fontSize, -1});
        }
        return;
    }
    parse(text, fontSize, out);
}

// Sprite runs carry empty text and so add nothing: as rich text, "Win <sprite=3>5" becomes "Win
// 5".
std::string TextLabel::plainText() const {
    std::string plain;
    for (const TextRun& run : runs()) {
        plain += run.text;
    }
    return plain;
}

} // namespace kr
