#pragma once

#include "platform/physics/ColliderPair.h"

#include <cstddef>
#include <vector>

namespace kr {

// Turns the set of pairs found touching this step into enter, stay and exit lists by comparing with
// the previous step. Vectors are reused, so a steady scene does not allocate.
class PairTracker {
public:
    void beginStep() { found_.clear(); }
    // Pairs must be canonical (see ColliderPair) and each found at most once per step.
    void add(const ColliderPair& pair) { found_.push_back(pair); }
    const std::vector<ColliderPair>& found() const { return found_; }
    // Linear search among this step's finds, for finders that merge several hits into one pair.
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
    std::vector<ColliderPair> found_;
    std::vector<ColliderPair> known_;
    std::vector<ColliderPair> entered_;
    std::vector<ColliderPair> stayed_;
    std::vector<ColliderPair> exited_;
};

} // namespace kr
