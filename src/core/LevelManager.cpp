/*
 * Copies a level manager by value and re-aims activeLevelSet at the copy's own set; the header's
 * copy constructor runs through the same assignment.
 */
#include "core/LevelManager.h"

#include <utility>

namespace kr {

LevelManager& LevelManager::operator=(const LevelManager& other) {
    if (this == &other) {
        return *this;
    }
    DefaultLevelSet = other.DefaultLevelSet;
    ABAlteredMapOrderSet = other.ABAlteredMapOrderSet;
    RailingSet = other.RailingSet;
    NewMapsSet = other.NewMapsSet;
    CounterVersionSet = other.CounterVersionSet;
    landingPads = other.landingPads;
    const std::pair<const LevelSet*, const LevelSet*> sets[] = {
        {&other.DefaultLevelSet, &DefaultLevelSet},
        {&other.ABAlteredMapOrderSet, &ABAlteredMapOrderSet},
        {&other.RailingSet, &RailingSet},
        {&other.NewMapsSet, &NewMapsSet},
        {&other.CounterVersionSet, &CounterVersionSet},
    };
    // Matched by address, not content: a source using its RailingSet leaves the copy on its own
    // RailingSet, while a null pointer stays null.
    activeLevelSet = nullptr;
    for (const auto& [theirs, ours] : sets) {
        if (other.activeLevelSet == theirs) {
            activeLevelSet = ours;
        }
    }
    return *this;
}

} // namespace kr
