#pragma once

#include "platform/math/Curve.h"
#include "platform/math/Vec2.h"

#include <string>

namespace kr {

// The authored definition of one upgrade: its value and displayed number run linearly from stage 0
// (x) to the last stage (y); the price of the next stage is the cost curve at the bought fraction.
struct UpgradeProcedural {
    std::string info;          // title in the upgrade panel
    Vec2 valueRange;           // multiplier at stage 0 and at the last stage
    Vec2 displayRange;         // number shown at stage 0 and at the last stage
    std::string displaySuffix; // appended to the shown number, e.g. "%"
    Curve cost;                // coins, over the bought fraction 0..1
    int stages = 1;            // purchasable stages; stage values run 0..stages
};

} // namespace kr
