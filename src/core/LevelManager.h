#pragma once

#include "core/LevelSet.h"
#include "platform/scene/Template.h"

#include <vector>

namespace kr {

// Every level set of the game and the authored landing-pad rows. The experiment switches pick the
// set in use; LevelController writes it to activeLevelSet when a race scene is created.
struct LevelManager {
    const LevelSet* activeLevelSet = nullptr; // points at one of the sets below
    LevelSet DefaultLevelSet;
    LevelSet ABAlteredMapOrderSet;
    LevelSet RailingSet;
    LevelSet NewMapsSet;
    LevelSet CounterVersionSet;
    std::vector<Template> landingPads; // whole rows; one is placed when pads are not generated

    LevelManager() = default;
    // activeLevelSet points into this object, so a copy must not keep pointing into the original.
    LevelManager(const LevelManager& other) { *this = other; }
    LevelManager& operator=(const LevelManager& other);
};

} // namespace kr
