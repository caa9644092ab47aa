#pragma once

#include "core/SingletonMB.h"

#include <array>
#include <string_view>

namespace kr {

enum class ETouchedUtility { BoostPad, SlowPad, Fan, Coin, Collectible, FinishJump, Count };

// The race's tally of utilities that karts touched, per kind, for every kart and for the player's
// alone: the headless report prints it, so a run shows that the pads, fans and coins acted. A scene
// without one counts nothing.
class UtilityTally : public SingletonMB<UtilityTally> {
public:
    static constexpr const char* kTypeName = "UtilityTally";
    static constexpr size_t kKinds = static_cast<size_t>(ETouchedUtility::Count);

    std::array<int, kKinds> allKarts{};
    std::array<int, kKinds> player{};

    // Counts one touch in the scene's tally, when there is one.
    static void Touch(ETouchedUtility kind, bool byPlayer);

    int touches(ETouchedUtility kind) const { return allKarts[static_cast<size_t>(kind)]; }
    int playerTouches(ETouchedUtility kind) const { return player[static_cast<size_t>(kind)]; }

    // "boostPad", "slowPad", "fan", "coin", "collectible", "finishJump": the report's keys.
    static std::string_view nameOf(ETouchedUtility kind);
};

} // namespace kr
