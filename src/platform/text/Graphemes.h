#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// Characters as a reader counts them: a letter with its accents, an emoji with its skin tone, a
// family joined by zero-width joiners, a flag's pair of letters. Cutting a name anywhere else
// would leave half a character on screen, or bytes that are no character at all.
class Graphemes {
public:
    // Where each character starts, as indices into `codepoints`, followed by codepoints.size().
    static std::vector<std::size_t> boundaries(std::u32string_view codepoints);
    // The same for UTF-8, as byte offsets. A byte that belongs to no well-formed sequence is a
    // character of its own, so broken text is cut between bytes that were already apart.
    static std::vector<std::size_t> boundaries(std::string_view utf8);

    static std::size_t count(std::string_view utf8);
    // The first `maxCharacters` characters of `utf8`, or all of it when it has no more.
    static std::string prefix(std::string_view utf8, std::size_t maxCharacters);

    // Control characters (U+0000-U+001F, U+007F-U+009F): nothing to draw, and a reason for a
    // name to break its layout. The bidi controls are formatting, not controls, and stay.
    static bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
    static std::string withoutControls(std::string_view utf8);
};

} // namespace kr
