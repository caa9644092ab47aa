/*
 * Compares two colours channel by channel for gtest, and on a mismatch reports both colours and
 * the tolerance.
 */
#pragma once

#include "platform/math/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace kr::test {

// RGB within `tolerance` per channel (alpha ignored: screenshots are opaque).
inline ::testing::AssertionResult colorNear(Color actual, Color expected, float tolerance = 3.0f / 255.0f) {
    // The default tolerance is three steps of an 8-bit channel, about 0.0118. The bound is
    // inclusive, and a NaN channel fails because its comparison is false.
    const bool ok = std::fabs(actual.r - expected.r) <= tolerance &&
                    std::fabs(actual.g - expected.g) <= tolerance &&
                    std::fabs(actual.b - expected.b) <= tolerance;
    if (ok) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream s;
    s << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected (" << expected.r << ", "
      << expected.g << ", " << expected.b << ") within " << tolerance;
    return ::testing::AssertionFailure() << s.str();
}

} // namespace kr::test
