#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kr {

// The Unicode bidirectional algorithm for one line: an embedding level per character (even reads
// left to right, odd right to left), the paragraph's own direction taken from its first strong
// character, so "Ali" starts on the left and "علي" on the right.
class BidiLevels {
public:
    static BidiLevels of(std::u32string_view line);

    const std::vector<uint8_t>& levels() const { return levels_; }
    bool rightToLeft() const { return rightToLeft_; }

    // The visual order of runs, left to right, given each run's level in logical order: from the
    // highest level down to the lowest odd one, every stretch at or above it is reversed.
    static std::vector<std::size_t> visualOrder(const std::vector<uint8_t>& runLevels);

private:
    std::vector<uint8_t> levels_;
    bool rightToLeft_ = false;
};

} // namespace kr
