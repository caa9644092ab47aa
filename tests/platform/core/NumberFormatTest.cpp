/*
 * Table-driven checks of number rounding and of the exact text that numbers turn into.
 */
#include "platform/core/NumberFormat.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

TEST(NumberFormatTest, F0RoundsHalvesToEvenAndNeverWritesMinusZero) {
    struct Case {
        double value;
        const char* text;
    };
    // Ties go to the even neighbour: 12.5 gives 12, 13.5 gives 14. -0.4 rounds to zero and must
    // lose its sign, and 2.5e9 does not fit a 32-bit int.
    const Case cases[] = {
        {12.5, "12"}, {13.5, "14"}, {12.6, "13"}, {12.4999, "12"}, {0.5, "0"}, {1.5, "2"},
        {-2.5, "-2"}, {-3.5, "-4"}, {-0.4, "0"},  {125.0, "125"},  {0.0, "0"}, {2.5e9, "2500000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberFormat::f0(c.value), c.text) << c.value;
    }
}

TEST(NumberFormatTest, RoundHalfToEvenAtDecimalPlaces) {
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    // 1.25 is exact in binary, so one decimal is a true tie and goes to the even digit, 1.2.
    const Case cases[] = {
        {2.5, 0, 2.0},  {3.5, 0, 4.0},  {-2.5, 0, -2.0}, {2.6, 0, 3.0},
        {1.25, 1, 1.2}, {1.35, 1, 1.4}, {1.26, 1, 1.3},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(NumberFormat::roundHalfToEven(c.value, c.decimals), c.rounded)
            << c.value << " at " << c.decimals;
    }
}

TEST(NumberFormatTest, ShortestFormReadsBackAsTheSameFloat) {
    struct Case {
        float value;
        const char* text;
    };
    // 0.1f widened to double is about 0.100000001, so formatting it with double precision would
    // show extra digits.
    const Case cases[] = {{2.0f, "2"},   {1.5f, "1.5"}, {0.1f, "0.1"},
                          {10.0f, "10"}, {1.2f, "1.2"}, {-3.25f, "-3.25"}};
    for (const Case& c : cases) {
        EXPECT_EQ(NumberFormat::shortest(c.value), c.text) << c.value;
    }
}

} // namespace
} // namespace kr
