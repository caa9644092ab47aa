/*
 * Converts upgrade types to their store names and back; the reverse lookup compares against
 * ToString, so each spelling lives in one place.
 */
#include "core/UpgradeType.h"

namespace kr {

std::string_view ToString(UpgradeType type) {
    switch (type) {
    case UpgradeType::Speed:
        return "Speed";
    case UpgradeType::Coins:
        return "Coins";
    }
    return "Unknown";
}

std::optional<UpgradeType> UpgradeTypeFromName(std::string_view name) {
    // A new type has to join this list too, or its name is not found.
    for (UpgradeType type : {UpgradeType::Speed, UpgradeType::Coins}) {
        if (ToString(type) == name) {
            return type;
        }
    }
    return std::nullopt;
}

} // namespace kr
