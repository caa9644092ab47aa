#pragma once

#include "platform/scene/Ref.h"

#include <ostream>

namespace kr {

class RacingUtilityController;

// The headless runner's account of a race's track: once the population of a race is done, one line
//   level: index=<i> utilities=<n>
// (n counts everything laid out, jump pads included) and one line per utility kind
//   utility: <Kind>=<count>
// Each race is reported once; poll every frame.
class TrackReport {
public:
    // Writes the report of the loaded race when it is ready and not yet written; true if it wrote.
    bool poll(std::ostream& out);

private:
    Ref<RacingUtilityController> reported_;
};

} // namespace kr
