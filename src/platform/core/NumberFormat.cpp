#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kr {

double NumberFormat::roundHalfToEven(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!std::isfinite(scaled)) {
        return value; // already finer than any float can say
    }
    // nearbyint rounds halves to even in the default rounding mode, which the game never changes.
    return std::nearbyint(scaled) / scale;
}

std::string NumberFormat::f0(double value) {
    const double rounded = roundHalfToEven(value);
    if (rounded == 0.0) {
        return "0";
    }
    std::array<char, 400> buffer{}; // the widest double written out in full
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.0f", rounded);
    return std::string(buffer.data(), static_cast<std::size_t>(std::max(length, 0)));
}

std::string NumberFormat::shortest(float value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

} // namespace kr
