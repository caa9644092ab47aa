#pragma once

#include "core/ABSwitchValues.h"

#include <string>
#include <string_view>
#include <vector>

namespace kr {

// The experiment switches by name, for the developer option that turns one on or off for a run.
class ABSwitchNames {
public:
    // Every switch a run may set, in declaration order. NewRacingUtilityUnlocking is not among them:
    // the game fixes it on.
    static const std::vector<std::string_view>& settable();
    // Sets the named switch; false when no settable switch has that name.
    static bool set(ABSwitchValues& values, std::string_view name, bool on);
    // Whether the named switch is on in `values`; false for a name it does not know.
    static bool isOn(const ABSwitchValues& values, std::string_view name);
};

} // namespace kr
