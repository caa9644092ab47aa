#pragma once

#include <optional>
#include <vector>

namespace kr {

class Random;

// The slots of the main track that no utility has taken yet. Slot k of N stands at k / N of the
// populated stretch; a draw may be limited to the slots at or below a fraction of the track (jump
// pads stay near the start).
class UtilitySlots {
public:
    UtilitySlots() = default;
    explicit UtilitySlots(int slotCount) { reset(slotCount); }

    void reset(int slotCount);
    int slotCount() const { return slotCount_; }
    const std::vector<int>& freeSlots() const { return free_; }

    // Draws a free slot k with k / N <= maxFraction and takes it. Rejected draws leave their slot free
    // and draw again from the whole list, as authored content expects. When no free slot satisfies the
    // limit (authored data asks for more slots than the track has) it draws nothing and returns
    // nullopt, so a caller stops placing instead of spinning for ever.
    std::optional<int> take(float maxFraction, Random& random);

    // Whether some free slot satisfies the limit.
    bool canTake(float maxFraction) const;

private:
    bool fits(int slot, float maxFraction) const;

    std::vector<int> free_;
    int slotCount_ = 0;
};

} // namespace kr
