#pragma once

#include "core/UpgradeType.h"
#include "platform/math/Color.h"

#include <vector>

namespace kr {

// An upgrade panel of the HUD, told which upgrade kind to show and in which colours.
class IUpgradeDisplay {
public:
    virtual ~IUpgradeDisplay() = default;
    virtual void UpdateUpgradeDisplay(UpgradeType upgradeType, const std::vector<Color>& colors) = 0;
};

} // namespace kr
