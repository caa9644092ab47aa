/*
 * Adds one touch to the scene's per-kind counters and turns each kind into its report key.
 */
#include "track/UtilityTally.h"

namespace kr {

void UtilityTally::Touch(ETouchedUtility kind, bool byPlayer) {
    UtilityTally* tally = Instance();
    // Count is the number of kinds, so as an index it would land one past the end of both arrays.
    if (tally == nullptr || kind == ETouchedUtility::Count) {
        return;
    }
    const auto index = static_cast<size_t>(kind);
    ++tally->allKarts[index];
    if (byPlayer) {
        ++tally->player[index];
    }
}

std::string_view UtilityTally::nameOf(ETouchedUtility kind) {
    switch (kind) {
    case ETouchedUtility::BoostPad:
        return "boostPad";
    case ETouchedUtility::SlowPad:
        return "slowPad";
    case ETouchedUtility::Fan:
        return "fan";
    case ETouchedUtility::Coin:
        return "coin";
    case ETouchedUtility::Collectible:
        return "collectible";
    case ETouchedUtility::FinishJump:
        return "finishJump";
    case ETouchedUtility::Count:
        break;
    }
    // Reached for Count and for a value outside the enum.
    return "unknown";
}

} // namespace kr
