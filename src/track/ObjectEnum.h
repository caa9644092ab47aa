#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kr {

// The utility kinds that track population lays out. The numbers are stored nowhere, but the
// names are: they make the unlock keys ("Items_Unlock").
enum class ObjectEnum { Boosts = 0, Slows = 1, Items = 2, Coins = 3, Mix = 4 };

namespace UtilityObject {

inline constexpr std::string_view keyWordUnlock = "_Unlock";
inline constexpr int kKindCount = 5;
inline constexpr std::array<ObjectEnum, kKindCount> kAllKinds = {
    ObjectEnum::Boosts, ObjectEnum::Slows, ObjectEnum::Items, ObjectEnum::Coins, ObjectEnum::Mix};

constexpr std::string_view name(ObjectEnum kind) {
    switch (kind) {
    case ObjectEnum::Boosts:
        return "Boosts";
    case ObjectEnum::Slows:
        return "Slows";
    case ObjectEnum::Items:
        return "Items";
    case ObjectEnum::Coins:
        return "Coins";
    case ObjectEnum::Mix:
        return "Mix";
    }
    return "Unknown";
}

constexpr int index(ObjectEnum kind) {
    return static_cast<int>(kind);
}

} // namespace UtilityObject
} // namespace kr
