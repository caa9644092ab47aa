/*
 * Decodes UTF-8 strictly. sequenceLength validates and measures a single sequence, and decode
 * steps through a string with it, moving one byte on after a failure so that a valid sequence
 * right behind a bad byte is still found.
 */
#include "platform/text/Utf8.h"

namespace kr {

std::size_t Utf8::sequenceLength(std::string_view s, std::size_t at, char32_t* codepoint) {
    if (at >= s.size()) {
        return 0;
    }
    const auto b0 = static_cast<unsigned char>(s[at]);
    std::size_t extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07u;
    } else {
        return 0;
    }
    // The last continuation byte must lie inside the string: with size 3, a three-byte lead at 1
    // would need index 3 and fails.
    if (at + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        return 0;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[at + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // Indexed by continuation bytes, this rejects overlong forms: C0 80 decodes to 0, below the
    // 0x80 that two bytes require.
    static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    if (codepoint != nullptr) {
        *codepoint = cp;
    }
    return extra + 1;
}

std::u32string Utf8::decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t cp = 0;
        const std::size_t length = sequenceLength(s, i, &cp);
        if (length == 0) {
            out.push_back(0xFFFD);
            ++i; // resynchronise on the next byte
            continue;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

} // namespace kr
