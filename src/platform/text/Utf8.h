#pragma once

#include <string>
#include <string_view>

namespace kr {

// UTF-8 as the game meets it: typed by players, read from saves, so any byte sequence at all.
class Utf8 {
public:
    // Invalid bytes become U+FFFD, one per byte that cannot start or continue a sequence; never
    // reads past the end.
    static std::u32string decode(std::string_view utf8);

    // Length in bytes of the well-formed sequence at `at`, or 0 when the bytes there are not one.
    static std::size_t sequenceLength(std::string_view utf8, std::size_t at, char32_t* codepoint = nullptr);
};

} // namespace kr
