#include "platform/text/BidiLevels.h"
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

TEST(BidiLevelsTest, TheFirstStrongCharacterSetsTheDirectionAndNumbersStayInOrder) {
    struct Case {
        const char* text;
        bool rightToLeft;
        std::vector<uint8_t> levels;
    };
    const Case cases[] = {
        {"abc", false, {0, 0, 0}},
        {"\u05E9\u05DC\u05D5\u05DD", true, {1, 1, 1, 1}},
        // Ali, then the same name in Arabic, then a number that follows the Arabic.
        {"Ali \u0639\u0644\u064A 12", false, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2}},
        {"\u0639\u0644\u064A Bob", true, {1, 1, 1, 1, 2, 2, 2}},
        {"12 ab", false, {0, 0, 0, 0, 0}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        const BidiLevels bidi = BidiLevels::of(Utf8::decode(c.text));
        EXPECT_EQ(bidi.rightToLeft(), c.rightToLeft) << c.text;
        EXPECT_EQ(bidi.levels(), c.levels) << c.text;
    }
}

TEST(BidiLevelsTest, RunsAreReversedFromTheHighestLevelDown) {
    struct Case {
        std::vector<uint8_t> levels;
        std::vector<std::size_t> order;
    };
    const Case cases[] = {
        {{0, 0}, {0, 1}},
        {{1, 1, 1}, {2, 1, 0}},
        {{0, 1, 1, 0}, {0, 2, 1, 3}},
        {{0, 1, 2, 1}, {0, 3, 2, 1}}, // "Ali", Arabic, a number, Arabic
        {{1, 2, 2, 1}, {3, 1, 2, 0}}, // Arabic around two left-to-right runs
        {{0, 2, 2, 0}, {0, 1, 2, 3}}, // embedded left-to-right in left-to-right: no change
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BidiLevels::visualOrder(c.levels), c.order);
    }
}

} // namespace
} // namespace kr
