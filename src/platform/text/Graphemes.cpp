#include "platform/text/Graphemes.h"

#include "platform/text/Utf8.h"

#include <hb.h>

namespace kr {
namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;

bool inRange(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

bool isRegionalIndicator(char32_t c) {
    return inRange(c, 0x1F1E6, 0x1F1FF);
}

// Pictographs that a zero-width joiner may glue into one emoji (the blocks the emoji live in).
bool isPictographic(char32_t c) {
    return inRange(c, 0x1F000, 0x1FAFF) || inRange(c, 0x2600, 0x27BF) || inRange(c, 0x2300, 0x23FF) ||
           inRange(c, 0x2B00, 0x2BFF) || inRange(c, 0x2190, 0x21FF) || c == 0x00A9 || c == 0x00AE ||
           c == 0x203C || c == 0x2049 || c == 0x2122 || c == 0x2139 || c == 0x3030 || c == 0x303D;
}

// What never starts a character of its own: combining marks (accents, vowel signs, viramas),
// variation selectors, skin tones, the tag letters of subdivision flags and the non-joiner.
bool extendsPrevious(char32_t c) {
    if (inRange(c, 0x1F3FB, 0x1F3FF) || inRange(c, 0xE0020, 0xE007F) || c == 0x200C) {
        return true;
    }
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<std::size_t> Graphemes::boundaries(std::u32string_view s) {
    std::vector<std::size_t> starts;
    bool pictographicCluster = false; // the current character is an emoji a joiner may extend
    std::size_t regionalRun = 0;      // regional indicators in a row: pairs make flags
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        bool joins = false;
        if (i > 0) {
            const char32_t previous = s[i - 1];
            if (previous == U'\r' && c == U'\n') {
                joins = true;
            } else if (isControl(previous) || isControl(c)) {
                joins = false;
            } else if (extendsPrevious(c) || c == kZeroWidthJoiner) {
                joins = true;
            } else if (previous == kZeroWidthJoiner && pictographicCluster && isPictographic(c)) {
                joins = true;
            } else if (isRegionalIndicator(c) && isRegionalIndicator(previous) && regionalRun % 2 == 1) {
                joins = true;
            }
        }
        if (!joins) {
            starts.push_back(i);
            pictographicCluster = isPictographic(c);
        }
        regionalRun = isRegionalIndicator(c) ? regionalRun + 1 : 0;
    }
    starts.push_back(s.size());
    return starts;
}

std::vector<std::size_t> Graphemes::boundaries(std::string_view utf8) {
    std::u32string codepoints;
    std::vector<std::size_t> offsets; // byte offset of each code point
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        std::size_t length = Utf8::sequenceLength(utf8, at, &c);
        if (length == 0) {
            length = 1;
            c = 0xFFFD;
        }
        codepoints.push_back(c);
        offsets.push_back(at);
        at += length;
    }
    offsets.push_back(utf8.size());
    std::vector<std::size_t> starts = boundaries(codepoints);
    for (std::size_t& start : starts) {
        start = offsets[start];
    }
    return starts;
}

std::size_t Graphemes::count(std::string_view utf8) {
    return boundaries(utf8).size() - 1;
}

std::string Graphemes::prefix(std::string_view utf8, std::size_t maxCharacters) {
    const std::vector<std::size_t> starts = boundaries(utf8);
    if (maxCharacters + 1 >= starts.size()) {
        return std::string(utf8);
    }
    return std::string(utf8.substr(0, starts[maxCharacters]));
}

std::string Graphemes::withoutControls(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = Utf8::sequenceLength(utf8, at, &c);
        if (length == 0) {
            out.push_back(utf8[at]); // not ours to repair: it draws as U+FFFD
            ++at;
            continue;
        }
        if (!isControl(c)) {
            out.append(utf8.substr(at, length));
        }
        at += length;
    }
    return out;
}

} // namespace kr
