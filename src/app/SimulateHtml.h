#pragma once

#include "app/SimulateAggregate.h"
#include "app/SimulateBalanceTargets.h"
#include "app/SimulateRunInfo.h"

#include <string>

namespace kr {

// The balance report as one self-contained HTML page (charts as inline SVG, no scripts, nothing
// fetched), readable in any browser and keepable in the repository.
class SimulateHtml {
public:
    static std::string write(const SimulateAggregate& figures, const SimulateRunInfo& run,
                             const SimulateBalanceTargets& targets);
};

} // namespace kr
