#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/TextLabel3D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "support/PlayerNames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kr {
namespace {

TEST(Font, DecodesUtf8AndReplacesBrokenBytes) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"Ab 1", U"Ab 1"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xF0\x9F\x8F\x81", U"\U0001F3C1"},
        {"\xC3", U"\uFFFD"},                     // cut short at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"a\xFF"
         "b",
         U"a\uFFFD"
         "b"},
        {"\xE2\x82", U"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Font::decodeUtf8(c.bytes), c.expected) << c.bytes;
    }
}

TEST(Font, MissingOrBadFontFileIsAnErrorNotACrash) {
    std::string error;
    EXPECT_EQ(Font::load("/no/such/font.ttf", 32, &error), nullptr);
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    EXPECT_EQ(Font::load("/etc/hostname", 32, &error), nullptr);
    EXPECT_EQ(Font::load(Font::kDefaultPath, 0, &error), nullptr);
}

TEST(Font, MeasuresLinesAndFillsTheAtlasOnDemand) {
    const FontPtr font = Font::load(Font::kDefaultPath, 32);
    ASSERT_NE(font, nullptr);
    const Vec2 one = font->measure("W");
    const Vec2 two = font->measure("WW");
    EXPECT_GT(one.x, 10.0f);
    EXPECT_NEAR(two.x, 2.0f * one.x, 0.01f);
    EXPECT_FLOAT_EQ(font->measure("W\nWW").x, two.x);
    EXPECT_FLOAT_EQ(font->measure("W\nW").y, 2.0f * font->lineHeight());

    const uint64_t version = font->atlas()->version();
    const Font::Glyph& glyph = font->glyph(U'\u00E9');
    EXPECT_GT(glyph.size.y, 0.0f);
    EXPECT_GT(glyph.uvMax.y, glyph.uvMin.y);
    EXPECT_GT(font->atlas()->version(), version) << "a new glyph must reach the GPU copy";
    EXPECT_EQ(font->glyph(U' ').size.x, 0.0f);
    EXPECT_GT(font->glyph(U' ').advance, 0.0f);
}

FontPtr defaultChain(int pixelSize = 48) {
    FontPtr font = Font::loadChain(Font::defaultSources(), pixelSize);
    EXPECT_NE(font, nullptr);
    EXPECT_EQ(font->faceCount(), Font::defaultSources().size()) << "a font of the chain is not installed";
    return font;
}

std::vector<uint32_t> clustersOf(const ShapedText& shaped) {
    std::vector<uint32_t> clusters;
    for (const ShapedGlyph& glyph : shaped.glyphs) {
        clusters.push_back(glyph.cluster);
    }
    return clusters;
}

// Every name draws: each glyph is a real one of its face (glyph 0 is the face's missing-glyph box)
// and has a picture unless it is a space; the glyphs advance left to right from 0 to the width.
TEST(TextShaping, EveryNameShapesIntoRealGlyphs) {
    const FontPtr font = defaultChain();
    ASSERT_NE(font, nullptr);
    for (const test::PlayerName& name : test::playerNames()) {
        const auto shaped = font->shape(name.text);
        ASSERT_FALSE(shaped->glyphs.empty()) << name.what;
        float pen = 0.0f;
        for (const ShapedGlyph& glyph : shaped->glyphs) {
            ASSERT_LT(glyph.face, font->faceCount()) << name.what;
            EXPECT_NE(glyph.glyph, 0u) << name.what << ": a character no face of the chain has";
            EXPECT_FLOAT_EQ(glyph.x, pen) << name.what;
            pen += glyph.advance;
        }
        EXPECT_FLOAT_EQ(shaped->width, pen) << name.what;
        EXPECT_GT(shaped->width, 0.0f) << name.what;
    }
    EXPECT_EQ(font->shape("Ali").get(), font->shape("Ali").get()) << "a line already shaped is kept";
}

TEST(TextShaping, ControlCharactersAreNotDrawn) {
    const FontPtr font = defaultChain();
    ASSERT_NE(font, nullptr);
    const auto withControls = font->shape(std::string("Bob\x01\x1b[1m\x7f\t\0X\r\n", 15));
    const auto without = font->shape("Bob[1mX");
    ASSERT_EQ(withControls->glyphs.size(), without->glyphs.size());
    for (std::size_t i = 0; i < without->glyphs.size(); ++i) {
        EXPECT_EQ(withControls->glyphs[i].glyph, without->glyphs[i].glyph);
        EXPECT_FLOAT_EQ(withControls->glyphs[i].x, without->glyphs[i].x);
    }
    EXPECT_TRUE(font->shape("\x01\n\t")->glyphs.empty());
}

// Glyphs come out in visual order, left to right; their clusters name the characters (in reading
// order, controls removed) they draw.
TEST(TextShaping, RightToLeftTextIsLaidOutInVisualOrder) {
    struct Case {
        const char* text;
        bool rightToLeft;
        std::vector<uint32_t> clusters;
    };
    const Case cases[] = {
        {"\u05E9\u05DC\u05D5\u05DD", true, {3, 2, 1, 0}},
        // "Ali", a space, then the Arabic with its number: the number stays readable on the
        // left of the Arabic word it follows.
        {"Ali \u0639\u0644\u064A 12", false, {0, 1, 2, 3, 8, 9, 7, 6, 5, 4}},
        // An Arabic name first: the paragraph runs right to left and the Latin word sits on its left.
        {"\u0639\u0644\u064A Bob", true, {4, 5, 6, 3, 2, 1, 0}},
        {"abc", false, {0, 1, 2}},
    };
    const FontPtr font = defaultChain();
    ASSERT_NE(font, nullptr);
    for (const Case& c : cases) {
        const auto shaped = font->shape(c.text);
        EXPECT_EQ(shaped->rightToLeft, c.rightToLeft) << c.text;
        EXPECT_EQ(clustersOf(*shaped), c.clusters) << c.text;
    }
}

// Per character the first face that has it, except that a script's own face goes first and an
// emoji meant in colour goes to the colour face; an emoji sequence becomes the one picture.
TEST(TextShaping, EachCharacterIsDrawnByTheRightFaceOfTheChain) {
    struct Case {
        const char* text;
        const char* face; // part of the file name
        std::size_t glyphs;
    };
    const Case cases[] = {
        {"A", "DejaVuSans-Bold", 1},
        {"\u00C5", "DejaVuSans-Bold", 1},
        {"\u0639", "NotoSansArabic", 1}, // DejaVu has Arabic letters too, but not the shaping
        {"\u05E9", "NotoSansHebrew", 1},
        {"\u0915", "NotoSansDevanagari", 1},
        {"\u685C", "NotoSansCJK", 1},
        {"\u3055", "NotoSansCJK", 1},
        {"\U0001F600", "NotoColorEmoji", 1},
        {"\u2764", "DejaVuSans-Bold", 1}, // a heart typed with no selector stays a text heart
        {"\u2764\uFE0F", "NotoColorEmoji", 1},
        {"\U0001F44B\U0001F3FD", "NotoColorEmoji", 1},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", "NotoColorEmoji", 1},
        {"\U0001F1EF\U0001F1F5", "NotoColorEmoji", 1},
    };
    const FontPtr font = defaultChain();
    ASSERT_NE(font, nullptr);
    for (const Case& c : cases) {
        const auto shaped = font->shape(c.text);
        ASSERT_EQ(shaped->glyphs.size(), c.glyphs) << c.text;
        for (const ShapedGlyph& glyph : shaped->glyphs) {
            EXPECT_NE(font->facePath(glyph.face).find(c.face), std::string::npos)
                << c.text << " drawn by " << font->facePath(glyph.face);
        }
    }
    EXPECT_NE(font->facePath(static_cast<std::size_t>(font->faceFor(U'\u0639'))).find("Arabic"),
              std::string::npos);
}

TEST(TextShaping, AMissingFontFileIsLoggedOnceAndSkipped) {
    std::vector<std::string> logged;
    const Log::Sink previous =
        Log::setSink([&](LogLevel, std::string_view message) { logged.emplace_back(message); });
    const std::vector<Font::Source> sources = {{"/no/such/Arabic.ttf", 0, {"Arab"}},
                                               {Font::kDefaultPath, 0, {}}};
    const FontPtr first = Font::loadChain(sources, 32);
    const FontPtr second = Font::loadChain(sources, 32);
    std::string error;
    const FontPtr none =
        Font::loadChain({{"/no/such/Arabic.ttf", 0, {}}, {"/etc/hostname", 0, {}}}, 32, &error);
    Log::setSink(previous);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->faceCount(), 1u);
    EXPECT_GT(first->shape("\u0639")->width, 0.0f) << "the rest of the chain still draws";
    EXPECT_EQ(std::count_if(
                  logged.begin(), logged.end(),
                  [](const std::string& m) { return m.find("/no/such/Arabic.ttf") != std::string::npos; }),
              1);
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(error.find("/no/such/Arabic.ttf"), std::string::npos);
    EXPECT_NE(error.find("/etc/hostname"), std::string::npos);
}

// A colour emoji sits in the atlas in its colours, scaled from its bitmap strike to the line;
// ordinary glyphs are white with their coverage in alpha, so the label's colour tints them.
TEST(TextShaping, EmojiKeepTheirColoursAtTheLinesSize) {
    const FontPtr font = defaultChain();
    ASSERT_NE(font, nullptr);
    const ShapedGlyph emoji = font->shape("\U0001F600")->glyphs.at(0);
    const Font::Glyph& picture = font->glyph(emoji.face, emoji.glyph);
    EXPECT_TRUE(picture.colour);
    EXPECT_GT(picture.size.y, 0.9f * font->lineHeight());
    EXPECT_LT(picture.size.y, 1.3f * font->lineHeight());
    EXPECT_NEAR(emoji.advance, picture.size.x, 2.0f);
    const ShapedGlyph letter = font->shape("W")->glyphs.at(0);
    const Font::Glyph& w = font->glyph(letter.face, letter.glyph);
    EXPECT_FALSE(w.colour);

    const Image& atlas = font->atlas()->image();
    const auto colourfulPixels = [&](const Font::Glyph& g) {
        int colourful = 0;
        int inked = 0;
        const auto x0 = static_cast<int>(g.uvMin.x * static_cast<float>(atlas.width));
        const auto y0 = static_cast<int>((1.0f - g.uvMax.y) * static_cast<float>(atlas.height));
        for (int y = y0; y < y0 + static_cast<int>(g.size.y); ++y) {
            for (int x = x0; x < x0 + static_cast<int>(g.size.x); ++x) {
                const Color c = atlas.pixel(x, y);
                inked += c.a > 0.5f ? 1 : 0;
                colourful += c.a > 0.5f && (c.r - c.b > 0.3f || c.b - c.r > 0.3f) ? 1 : 0;
            }
        }
        return std::pair{inked, colourful};
    };
    const auto [emojiInk, emojiColour] = colourfulPixels(picture);
    const auto [letterInk, letterColour] = colourfulPixels(w);
    EXPECT_GT(emojiInk, 500);
    EXPECT_GT(emojiColour, emojiInk / 2) << "the yellow face";
    EXPECT_GT(letterInk, 100);
    EXPECT_EQ(letterColour, 0);
}

// Many big glyphs fill the first atlas: it grows, and a glyph placed before keeps its pixels,
// found at its refreshed texture coordinates.
TEST(TextShaping, AFullAtlasGrowsAndKeepsTheGlyphsAlreadyPlaced) {
    const FontPtr font = Font::loadChain(
        {{Font::kDefaultPath, 0, {}}, {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0, {"Hani"}}},
        160);
    ASSERT_NE(font, nullptr);
    const ShapedGlyph first = font->shape("\u685C")->glyphs.at(0);
    const Font::Glyph placed = font->glyph(first.face, first.glyph);
    // The glyph's coverage, read from the atlas at its texture coordinates.
    const auto coverageAt = [&](const Font::Glyph& g) {
        const Image& atlas = font->atlas()->image();
        std::vector<float> coverage;
        const auto x0 = static_cast<int>(std::lround(g.uvMin.x * static_cast<float>(atlas.width)));
        const auto y0 = static_cast<int>(std::lround((1.0f - g.uvMax.y) * static_cast<float>(atlas.height)));
        for (int y = y0; y < y0 + static_cast<int>(g.size.y); ++y) {
            for (int x = x0; x < x0 + static_cast<int>(g.size.x); ++x) {
                coverage.push_back(atlas.pixel(x, y).a);
            }
        }
        return coverage;
    };
    const std::vector<float> before = coverageAt(placed);
    const uint64_t generation = font->atlasGeneration();
    for (char32_t c = 0x4E00; c < 0x4E00 + 60; ++c) {
        font->glyph(c);
    }
    EXPECT_NE(font->atlasGeneration(), generation);
    EXPECT_EQ(font->atlas()->width(), 2048);
    const Font::Glyph& moved = font->glyph(first.face, first.glyph);
    EXPECT_NEAR(moved.uvMax.x - moved.uvMin.x, (placed.uvMax.x - placed.uvMin.x) * 0.5f, 1e-4f);
    EXPECT_GT(std::count_if(before.begin(), before.end(), [](float a) { return a > 0.5f; }), 1000);
    EXPECT_EQ(coverageAt(moved), before) << "the glyph's pixels stayed where its coordinates say";
}

// World text (name tags) goes through the same shaping: fallback faces, untinted emoji, one
// line per line feed unless the tag is one line.
TEST(TextShaping, WorldTextIsShapedLikeTheUis) {
    Engine engine;
    SceneObject& object = engine.scene().createObject("Tag");
    TextLabel3D& tag = object.addComponent<TextLabel3D>();
    tag.text = "Kim \U0001F44B\U0001F3FD\n\u05E9\u05DC\u05D5\u05DD";
    tag.color = Color(1, 0, 0);
    const ViewBasis view{{0, 0, -5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const auto quadsOf = [&] {
        std::vector<DynamicVertex> vertices;
        tag.appendVertices(view, vertices);
        return vertices;
    };
    const std::vector<DynamicVertex> two = quadsOf();
    ASSERT_EQ(two.size(), 8u * 6u); // K, i, m, the toned hand, four Hebrew letters
    const auto quad = [&](const std::vector<DynamicVertex>& v, std::size_t i) { return v[i * 6]; };
    EXPECT_EQ(quad(two, 0).color, Color(1, 0, 0));
    EXPECT_EQ(quad(two, 3).color, Color(1, 1, 1)) << "the emoji keeps its own colours";
    EXPECT_GT(quad(two, 3).position.y, quad(two, 4).position.y + 0.5f)
        << "the Hebrew name is on the second line";

    tag.singleLine = true;
    const std::vector<DynamicVertex> one = quadsOf();
    ASSERT_EQ(one.size(), two.size());
    EXPECT_NEAR(quad(one, 3).position.y, quad(one, 4).position.y, 0.3f);
}

} // namespace
} // namespace kr
