#include "platform/text/Graphemes.h"
#include "platform/text/Utf8.h"
#include "support/PlayerNames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kr {
namespace {

using namespace std::string_literals;

TEST(GraphemesTest, CountsCharactersAsAReaderDoes) {
    struct Case {
        std::string text;
        std::size_t characters;
        std::string first; // the first character alone
    };
    const Case cases[] = {
        {"", 0, ""},
        {"abc", 3, "a"},
        {"e\u0301te\u0301", 3, "e\u0301"},                    // an accent typed after its letter
        {"\U0001F44B\U0001F3FDx", 2, "\U0001F44B\U0001F3FD"}, // a hand with a skin tone
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466!", 2,
         "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"},          // a family of four
        {"\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7", 2, "\U0001F1EF\U0001F1F5"}, // two flags
        {"\U0001F1EF\U0001F1F5\U0001F1EB", 2, "\U0001F1EF\U0001F1F5"},           // and half of one
        {"\u2764\uFE0F a", 3, "\u2764\uFE0F"},
        {"\u0915\u093F\u0924", 2, "\u0915\u093F"}, // a vowel sign stays on its consonant
        {"a\r\nb", 3, "a"},
        {"\r\nb", 2, "\r\n"},
        {"a\u200Db", 2, "a\u200D"}, // a joiner between letters glues nothing
        {"\xff\xfe"
         "a",
         3, "\xff"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Graphemes::count(c.text), c.characters) << c.text;
        EXPECT_EQ(Graphemes::prefix(c.text, 1), c.first) << c.text;
    }
}

// Cutting any name to any length keeps whole characters: the cut is a start of the name, holds
// as many characters as asked for (or all of them), and a well-formed name stays well-formed.
TEST(GraphemesTest, CuttingANameNeverSplitsACharacter) {
    const auto wellFormed = [](const std::string& s) {
        for (std::size_t at = 0; at < s.size();) {
            const std::size_t length = Utf8::sequenceLength(s, at);
            if (length == 0) {
                return false;
            }
            at += length;
        }
        return true;
    };
    for (const test::PlayerName& name : test::playerNames()) {
        const std::size_t total = Graphemes::count(name.text);
        for (std::size_t n = 0; n <= total + 1; ++n) {
            const std::string cut = Graphemes::prefix(name.text, n);
            ASSERT_EQ(name.text.compare(0, cut.size(), cut), 0) << name.what << " at " << n;
            EXPECT_EQ(Graphemes::count(cut), std::min(n, total)) << name.what << " at " << n;
            if (wellFormed(name.text)) {
                EXPECT_TRUE(wellFormed(cut)) << name.what << " at " << n;
            }
            if (cut.size() < name.text.size()) {
                // What follows the cut starts a character of its own.
                EXPECT_EQ(Graphemes::count(name.text.substr(cut.size())), total - Graphemes::count(cut))
                    << name.what << " at " << n;
            }
        }
    }
    EXPECT_EQ(Graphemes::prefix(test::twoHundredCharacters(), 15), "MaximilianMaxim");
}

TEST(GraphemesTest, ControlCharactersAreDroppedAndEverythingElseKept) {
    struct Case {
        std::string text;
        std::string kept;
    };
    const Case cases[] = {
        {"Bob\x01\x1b[1m\x7f\t\0X\r\n"s, "Bob[1mX"},
        {"\xC2\x85next", "next"},               // a C1 control (next line)
        {"\u202Eabc\u202C", "\u202Eabc\u202C"}, // a bidi override is formatting
        {"a\xff"
         "b\xc3",
         "a\xff"
         "b\xc3"}, // broken bytes are not controls: they show as such
        {"\U0001F44B\U0001F3FD", "\U0001F44B\U0001F3FD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Graphemes::withoutControls(c.text), c.kept) << c.text;
    }
}

} // namespace
} // namespace kr
