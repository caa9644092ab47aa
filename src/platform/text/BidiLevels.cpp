/*
 * Asks FriBidi for the levels and direction of one line, then, as a separate static step, turns
 * run levels into drawing order. The two steps share no state: visualOrder expects one level per
 * run, so characters must be grouped into runs before it is called.
 */
#include "platform/text/BidiLevels.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

namespace kr {

BidiLevels BidiLevels::of(std::u32string_view line) {
    BidiLevels result;
    result.levels_.assign(line.size(), 0);
    if (line.empty()) {
        return result;
    }
    const auto length = static_cast<FriBidiStrIndex>(line.size());
    std::vector<FriBidiChar> chars(line.begin(), line.end());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size());
    fribidi_get_bidi_types(chars.data(), length, types.data());
    fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
    // Neutral on entry, so the text itself decides; FriBidi overwrites it with the direction it
    // resolved.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    // Zero means failure. The levels assigned at the top are still all 0 then.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            levels.data()) == 0) {
        return result; // left to right as typed: readable, if not in the right order
    }
    std::transform(levels.begin(), levels.end(), result.levels_.begin(),
                   [](FriBidiLevel level) { return static_cast<uint8_t>(level); });
    result.rightToLeft_ = FRIBIDI_IS_RTL(direction);
    return result;
}

std::vector<std::size_t> BidiLevels::visualOrder(const std::vector<uint8_t>& runLevels) {
    std::vector<std::size_t> order(runLevels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (runLevels.empty()) {
        return order;
    }
    const uint8_t highest = *std::max_element(runLevels.begin(), runLevels.end());
    // With no odd level this stays 255, above any even highest, so the loop below never runs and
    // logical order stands.
    uint8_t lowestOdd = 255;
    for (const uint8_t level : runLevels) {
        if (level % 2 == 1) {
            lowestOdd = std::min(lowestOdd, level);
        }
    }
    // Levels {1, 2, 2} give 0,2,1 after level 2 and 1,2,0 after level 1: the inner runs are
    // reversed twice and so keep their own order.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (runLevels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < order.size() && runLevels[order[end]] >= level) {
                ++end;
            }
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    return order;
}

} // namespace kr
