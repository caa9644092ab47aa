#pragma once

#include "core/PlayableLevel.h"

#include <vector>

namespace kr {

// The levels that the stage counter walks through, in order (at least one).
struct LevelSet {
    std::vector<PlayableLevel> levels;
};

} // namespace kr
