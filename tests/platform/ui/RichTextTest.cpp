#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

TEST(RichTextTest, SizeAndSpriteTagsBecomeRunsAndBrokenTagsStayText) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs; // base size 40
    };
    const Case cases[] = {
        {"plain", {{"plain", 40, -1}}},
        {"x<size=70>2</size>!", {{"x", 40, -1}, {"2", 70, -1}, {"!", 40, -1}}},
        {"<size=70>a<size=20>b</size>c</size>", {{"a", 70, -1}, {"b", 20, -1}, {"c", 70, -1}}},
        {"+25 <sprite=0>", {{"+25 ", 40, -1}, {"", 40, 0}}},
        {"<size=60><sprite=0></size>", {{"", 60, 0}}},
        // Never closed, closed without an opening, malformed: the characters show as they are.
        {"<size=70>unclosed", {{"<size=70>unclosed", 40, -1}}},
        {"a</size>b", {{"a</size>b", 40, -1}}},
        {"<size=70>a<size=20>b</size>", {{"<size=70>a", 40, -1}, {"b", 20, -1}}},
        {"<size=big>x</size> <sprite=0.5> <sprite=-1> 3 < 4",
         {{"<size=big>x</size> <sprite=0.5> <sprite=-1> 3 < 4", 40, -1}}},
        {"<size=70", {{"<size=70", 40, -1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextLabel::parse(c.text, 40.0f), c.runs) << c.text;
    }
}

TEST(RichTextTest, PlainTextDropsTheTagsAndThePictures) {
    TextLabel label;
    label.text = "<size=70>x3</size> coins <sprite=0>";
    EXPECT_EQ(label.plainText(), "x3 coins ");
}

// A name is no markup: with rich text off a player called "<size=900>" keeps that name.
TEST(RichTextTest, WithRichTextOffTagsAreText) {
    TextLabel label;
    label.text = "<size=900>Bob<sprite=0>";
    label.fontSize = 40.0f;
    label.richText = false;
    EXPECT_EQ(label.runs(), (std::vector<TextRun>{{"<size=900>Bob<sprite=0>", 40, -1}}));
    EXPECT_EQ(label.plainText(), "<size=900>Bob<sprite=0>");
}

} // namespace
} // namespace kr
