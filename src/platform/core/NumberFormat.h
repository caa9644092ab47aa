#pragma once

#include <string>

namespace kr {

// Numbers as the player reads them, written one way everywhere: coin counters, multipliers,
// upgrade values and mission goals.
class NumberFormat {
public:
    // Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), at `decimals` places.
    static double roundHalfToEven(double value, int decimals = 0);
    // "F0": no decimals, halves to even (12.5 -> "12", 13.5 -> "14", 12.6 -> "13"). A value
    // that rounds to zero is "0", never "-0".
    static std::string f0(double value);
    // The shortest decimal text that reads back as the same float: 2 -> "2", 1.5 -> "1.5",
    // 0.1f -> "0.1".
    static std::string shortest(float value);
};

} // namespace kr
