#include "platform/render/Font.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace kr
