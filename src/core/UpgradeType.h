#pragma once

#include <optional>
#include <string_view>

namespace kr {

// The permanent upgrades bought between races. The names are store keys ("Upgrade_Speed").
enum class UpgradeType {
    Speed = 0,
    Coins = 1,
};

std::string_view ToString(UpgradeType type);
// The type called `name`, or none.
std::optional<UpgradeType> UpgradeTypeFromName(std::string_view name);

} // namespace kr
