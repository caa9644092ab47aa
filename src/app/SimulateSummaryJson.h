#pragma once

#include "app/SimulateAggregate.h"
#include "app/SimulateBalanceTargets.h"
#include "app/SimulateRunInfo.h"

#include <string>

namespace kr {

// The machine-readable balance report: what ran, the figures per level and per stage counter, the
// balance targets checked, and every race that gave no report with its seed.
class SimulateSummaryJson {
public:
    static std::string write(const SimulateAggregate& figures, const SimulateRunInfo& run,
                             const SimulateBalanceTargets& targets);
};

} // namespace kr
