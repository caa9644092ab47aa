#pragma once

#include "platform/core/Random.h"

#include <set>
#include <string>
#include <vector>

namespace kr {

// The names of one race's field, drawn without putting back: no two drivers of a race share a
// name while the list has names left (the same name twice in the list counts once).
class DriverNameDraw {
public:
    // A uniformly random line of `lines` that no earlier draw gave; once every name is out, the
    // whole list again. Empty when `lines` is.
    std::string draw(const std::vector<std::string>& lines, Random& random);

private:
    std::set<std::string> taken_;
};

} // namespace kr
