#pragma once

#include "platform/physics/ColliderPair.h"

#include <cstddef>
#include <vector>

namespace kr {

// Turns the set of pairs found touching this step into enter, stay and exit lists by comparing with
// the previous step. Vectors are reused, so a steady scene does not allocate.
class PairTracker {
public:
    void beginStep();
    // Pairs must be canonical (see ColliderPair) and each found at most once per step.
    void add(const ColliderPair& pair);
    const std::vector<ColliderPair>& found() const { return found_; }
    // This step's find of the pair, for finders that merge several hits into one pair; null when none.
    // Asked between beginStep and finishStep; the pointer holds until the next add.
    ColliderPair* findThisStep(uint64_t idA, uint64_t idB);

    void finishStep();
    const std::vector<ColliderPair>& entered() const { return entered_; }
    const std::vector<ColliderPair>& stayed() const { return stayed_; }
    const std::vector<ColliderPair>& exited() const { return exited_; }

    // Drops every known pair with `collider` and appends them to `out` (a collider leaving the world).
    void forget(const Collider* collider, std::vector<ColliderPair>& out);
    bool knows(const Collider* a, const Collider* b) const;
    size_t knownCount() const { return known_.size(); }

private:
    // Open addressing over found_: a slot holds an index into found_ and the step that wrote it; a slot
    // written in an earlier step is empty. Kept at most half full; a crowd of karts finds thousands of
    // pairs a step, which a linear search walked once per contact point. The index keeps the size of
    // the most crowded step, and clearing it every step cost more than the searches it saves.
    struct Slot {
        uint32_t index = 0;
        uint32_t step = 0;
    };
    void insertIndex(size_t index);
    size_t slotOf(uint64_t idA, uint64_t idB) const;
    bool used(const Slot& slot) const { return slot.step == step_; }

    std::vector<ColliderPair> found_;
    std::vector<Slot> index_;
    uint32_t step_ = 1;
    std::vector<ColliderPair> known_;
    std::vector<ColliderPair> entered_;
    std::vector<ColliderPair> stayed_;
    std::vector<ColliderPair> exited_;
};

} // namespace kr
