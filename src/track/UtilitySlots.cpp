#include "track/UtilitySlots.h"

#include "platform/core/Random.h"

#include <algorithm>

namespace kr {

void UtilitySlots::reset(int slotCount) {
    slotCount_ = std::max(slotCount, 0);
    free_.clear();
    for (int k = 0; k < slotCount_; ++k) {
        free_.push_back(k);
    }
}

bool UtilitySlots::fits(int slot, float maxFraction) const {
    // Float division as authored: a slot exactly at the limit is accepted.
    return static_cast<float>(slot) / static_cast<float>(slotCount_) <= maxFraction;
}

bool UtilitySlots::canTake(float maxFraction) const {
    return std::any_of(free_.begin(), free_.end(), [&](int slot) { return fits(slot, maxFraction); });
}

std::optional<int> UtilitySlots::take(float maxFraction, Random& random) {
    // With at least one fitting slot the rejection loop below ends with probability one; without one
    // it would never end, so that case is refused before the first draw.
    if (!canTake(maxFraction)) {
        return std::nullopt;
    }
    for (;;) {
        const int position = random.range(0, static_cast<int>(free_.size()));
        const int slot = free_[static_cast<size_t>(position)];
        if (fits(slot, maxFraction)) {
            free_.erase(free_.begin() + position);
            return slot;
        }
    }
}

} // namespace kr
