#include "platform/text/Graphemes.h"
#include "platform/ui/TextLabel.h"
#include "support/PlayerNames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kr {
namespace {

TextLabel labelOf(std::string text, float fontSize = 60.0f) {
    TextLabel label;
    label.text = std::move(text);
    label.fontSize = fontSize;
    return label;
}

bool sameQuads(const TextLayout& a, const TextLayout& b) {
    return a.quads.size() == b.quads.size() &&
           std::equal(a.quads.begin(), a.quads.end(), b.quads.begin(),
                      [](const TextQuad& p, const TextQuad& q) {
                          return p.min == q.min && p.max == q.max && p.uvMin == q.uvMin &&
                                 p.uvMax == q.uvMax && p.colour == q.colour && p.sprite == q.sprite;
                      });
}

float glyphHeight(const TextLayout& layout) {
    float tallest = 0.0f;
    for (const TextQuad& quad : layout.quads) {
        tallest = std::max(tallest, quad.max.y - quad.min.y);
    }
    return tallest;
}

// The text fits the width at the largest size it can, every run shrunk alike; never below the
// minimum, where a text that still does not fit runs over.
TEST(TextLayoutTest, AutoSizeShrinksTheTextToTheWidthDownToTheMinimum) {
    struct Case {
        std::string text;
        float width;
        float expectedSize; // < 0: shrunk so that the text exactly fits
    };
    const Case cases[] = {
        {"Go!", 900, 60},
        {"MaximilianMaximilian", 400, -1},
        {"<size=90>x5</size> coins <sprite=0>", 300, -1},
        {test::twoHundredCharacters(), 400, 18}, // the minimum
    };
    for (const Case& c : cases) {
        TextLabel label = labelOf(c.text);
        const float natural = label.measure().x;
        const TextLayout fixed = label.layout({c.width, 100});
        label.autoSize = true;
        label.minFontSize = 18.0f;
        const TextLayout& fitted = label.layout({c.width, 100});
        if (c.expectedSize > 0.0f) {
            EXPECT_FLOAT_EQ(fitted.fontSize, c.expectedSize) << c.text;
        } else {
            EXPECT_LT(fitted.fontSize, 60.0f) << c.text;
            EXPECT_NEAR(fitted.size.x, c.width, c.width * 0.02f) << c.text;
        }
        EXPECT_NEAR(fitted.size.x, natural * fitted.fontSize / 60.0f, natural * 0.02f) << c.text;
        EXPECT_NEAR(glyphHeight(fitted), glyphHeight(fixed) * fitted.fontSize / 60.0f, 0.5f) << c.text;
    }
}

// An ellipsis cut leaves the longest start of the text, in whole characters, that fits with the
// ellipsis; for a right-to-left name the ellipsis is shaped with it and so sits on its left.
TEST(TextLayoutTest, AnEllipsisCutsAtTheLastCharacterThatFits) {
    const char* names[] = {"long", "arabic", "emoji", "hindi", "japanese"};
    for (const char* what : names) {
        const auto& all = test::playerNames();
        const auto it =
            std::find_if(all.begin(), all.end(), [&](const auto& n) { return n.what == std::string(what); });
        ASSERT_NE(it, all.end());
        TextLabel label = labelOf(it->text);
        const float room = std::min(500.0f, label.measure().x * 0.6f);
        label.overflow = TextOverflow::Ellipsis;
        const TextLayout cut = label.layout({room, 100});
        EXPECT_TRUE(cut.cut) << what;
        EXPECT_LE(cut.size.x, room) << what;

        std::size_t matches = 0;
        std::size_t kept = 0;
        const std::size_t characters = Graphemes::count(it->text);
        for (std::size_t n = 0; n < characters; ++n) {
            TextLabel expected = labelOf(Graphemes::prefix(it->text, n) + "\u2026");
            if (sameQuads(expected.layout({room, 100}), cut)) {
                ++matches;
                kept = n;
            }
        }
        ASSERT_EQ(matches, 1u) << what << ": the cut is a start of whole characters and an ellipsis";
        TextLabel longer = labelOf(Graphemes::prefix(it->text, kept + 1) + "\u2026");
        EXPECT_GT(longer.measure().x, room) << what << ": one more character would have fitted";
    }
    // A picture that does not fit is not cut in half: an ellipsis at the text's size replaces it.
    TextLabel reward = labelOf("+25 <size=200><sprite=0></size>");
    reward.overflow = TextOverflow::Ellipsis;
    TextLabel expected = labelOf("+25 \u2026");
    reward.font = expected.font = Font::defaultFont(); // the picture's size alone would pick the large raster
    const float room = expected.measure().x + 1.0f;
    EXPECT_TRUE(sameQuads(reward.layout({room, 100}), expected.layout({room, 100})));
}

TEST(TextLayoutTest, ClippingTrimsGlyphsAtTheRectsEdges) {
    TextLabel label = labelOf(test::twoHundredCharacters());
    label.overflow = TextOverflow::Clip;
    label.alignment = TextAlignment::Left;
    const TextLayout& layout = label.layout({333, 100});
    ASSERT_FALSE(layout.quads.empty());
    bool trimmed = false;
    for (const TextQuad& quad : layout.quads) {
        EXPECT_GE(quad.min.x, 0.0f);
        EXPECT_LE(quad.max.x, 333.0f);
        trimmed = trimmed || quad.max.x == 333.0f;
    }
    EXPECT_TRUE(trimmed) << "the glyph on the edge is cut, not dropped";
    EXPECT_LT(layout.quads.size(), 40u);
}

TEST(TextLayoutTest, LineFeedsStackLinesUnlessTheLabelIsOneLine) {
    TextLabel twoLines = labelOf("Great ! \nx5");
    const TextLayout& stacked = twoLines.layout({800, 400});
    const TextQuad& great = stacked.quads.front();
    const TextQuad& five = stacked.quads.back();
    EXPECT_LT(five.max.y, great.min.y + 10.0f) << "the second line is below the first";
    EXPECT_NEAR(stacked.size.y, 2.0f * labelOf("x5").measure().y, 0.01f);
    EXPECT_NEAR((stacked.quads.front().max.y + stacked.quads.back().min.y) * 0.5f, 200.0f, 40.0f)
        << "the block is centred on the rect";

    TextLabel name = labelOf("Bob\x01\nX");
    name.singleLine = true;
    TextLabel plain = labelOf("BobX");
    EXPECT_TRUE(sameQuads(name.layout({800, 400}), plain.layout({800, 400})));
}

// A label laid out again (a pulsing size, a new text) keeps its layout's storage, but nothing of
// the layout before: each one equals a fresh label's.
TEST(TextLayoutTest, ALabelLaidOutAgainEqualsAFreshLayout) {
    struct Step {
        std::string text;
        float fontSize;
        TextOverflow overflow;
        Vec2 rect;
    };
    const Step steps[] = {
        {"Great ! \nx5", 60, TextOverflow::Overflow, {800, 400}},
        {test::twoHundredCharacters(), 60, TextOverflow::Ellipsis, {300, 100}},
        {"Go!", 250, TextOverflow::Overflow, {520, 520}},
        {"Go!", 180, TextOverflow::Overflow, {520, 520}},
        {"<size=90>x5</size> coins <sprite=0>", 40, TextOverflow::Overflow, {500, 100}},
    };
    TextLabel reused;
    for (const Step& step : steps) {
        reused.text = step.text;
        reused.fontSize = step.fontSize;
        reused.overflow = step.overflow;
        TextLabel fresh = labelOf(step.text, step.fontSize);
        fresh.overflow = step.overflow;
        const TextLayout& again = reused.layout(step.rect);
        const TextLayout& first = fresh.layout(step.rect);
        EXPECT_TRUE(sameQuads(again, first)) << step.text;
        EXPECT_EQ(again.size, first.size) << step.text;
        EXPECT_EQ(again.cut, first.cut) << step.text;
        EXPECT_EQ(again.fontSize, first.fontSize) << step.text;
    }
}

TEST(TextLayoutTest, MeasuringUsesTheShapedWidth) {
    const TextLabel one = labelOf("W");
    const TextLabel two = labelOf("WW");
    EXPECT_GT(one.measure().x, 20.0f);
    EXPECT_NEAR(two.measure().x, 2.0f * one.measure().x, 0.01f);
    // Shaped, a family joined by zero-width joiners is one picture and a kerned pair moves closer;
    // adding up each character's advance would get both wrong.
    const TextLabel family = labelOf("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const TextLabel face = labelOf("\U0001F600");
    EXPECT_NEAR(family.measure().x, face.measure().x, 1.0f);
    EXPECT_LT(labelOf("AV").measure().x, labelOf("A").measure().x + labelOf("V").measure().x - 1.0f);
    TextLabel label = labelOf("Ali \u0639\u0644\u064A 12");
    EXPECT_FLOAT_EQ(label.layout({2000, 100}).size.x, label.measure().x);
}

// Text drawn big on screen comes from the larger raster of the default chain, so a headline on a
// tall phone is not a blown-up small glyph; the same label small on screen uses the usual one.
TEST(TextLayoutTest, TextDrawnLargeUsesTheLargerRaster) {
    const TextLabel label = labelOf("Go!", 200.0f);
    const TexturePtr small = label.layout({800, 300}, 0.3f).atlas;
    const TexturePtr large = label.layout({800, 300}, 1.0f).atlas;
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(small, Font::defaultFont()->atlas());
    EXPECT_EQ(large, Font::defaultFont(Font::kLargePixelSize)->atlas());
}

} // namespace
} // namespace kr
