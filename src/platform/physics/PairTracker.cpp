/*
 * Sorts the pairs touching in a step into entered, stayed and exited by merging them with the
 * previous step's pairs. A step runs beginStep, then the adds, then finishStep, which sorts found_
 * and walks it beside known_. Until that sort, index_ maps a pair's ids to its position in found_;
 * afterwards those positions no longer hold.
 */
#include "platform/physics/PairTracker.h"

#include <algorithm>

namespace kr {

namespace {

constexpr size_t kFirstIndexSize = 64; // a power of two

} // namespace

void PairTracker::beginStep() {
    found_.clear();
    if (++step_ == 0) {
        // Once in four billion steps: no slot may claim the new step by an old stamp.
        std::fill(index_.begin(), index_.end(), Slot{});
        step_ = 1;
    }
}

// The two ids are mixed differently, so they must be passed in the order the pair stores them.
// Masking replaces a modulo and needs a power-of-two index size.
size_t PairTracker::slotOf(uint64_t idA, uint64_t idB) const {
    uint64_t h = idA * 0x9E3779B97F4A7C15ull ^ (idB + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return static_cast<size_t>(h) & (index_.size() - 1);
}

void PairTracker::insertIndex(size_t index) {
    const ColliderPair& pair = found_[index];
    for (size_t slot = slotOf(pair.idA, pair.idB);; slot = (slot + 1) & (index_.size() - 1)) {
        if (!used(index_[slot])) {
            index_[slot] = Slot{static_cast<uint32_t>(index), step_};
            return;
        }
    }
}

void PairTracker::add(const ColliderPair& pair) {
    found_.push_back(pair);
    // The first pair gives 2 > 0 and makes 64 slots; the 33rd gives 66 > 64 and makes 128. Growing
    // wipes the slots, so the whole step is filed again, new pair included.
    if (found_.size() * 2 > index_.size()) {
        index_.assign(std::max(kFirstIndexSize, index_.size() * 2), Slot{});
        for (size_t i = 0; i < found_.size(); ++i) {
            insertIndex(i);
        }
    } else {
        insertIndex(found_.size() - 1);
    }
}

ColliderPair* PairTracker::findThisStep(uint64_t idA, uint64_t idB) {
    if (index_.empty()) {
        return nullptr;
    }
    for (size_t slot = slotOf(idA, idB); used(index_[slot]); slot = (slot + 1) & (index_.size() - 1)) {
        ColliderPair& p = found_[index_[slot].index];
        if (p.idA == idA && p.idB == idB) {
            return &p;
        }
    }
    return nullptr;
}

void PairTracker::finishStep() {
    std::sort(found_.begin(), found_.end());
    entered_.clear();
    stayed_.clear();
    exited_.clear();
    size_t i = 0;
    size_t k = 0;
    // With A and C found and A and B known, A stayed, B exited and C entered. Both lists must be
    // sorted.
    while (i < found_.size() || k < known_.size()) {
        if (k == known_.size() || (i < found_.size() && found_[i] < known_[k])) {
            entered_.push_back(found_[i++]);
        } else if (i == found_.size() || known_[k] < found_[i]) {
            exited_.push_back(known_[k++]);
        } else {
            stayed_.push_back(found_[i++]);
            ++k;
        }
    }
    known_.assign(found_.begin(), found_.end());
}

void PairTracker::forget(const Collider* collider, std::vector<ColliderPair>& out) {
    for (const ColliderPair& p : known_) {
        if (p.involves(collider)) {
            out.push_back(p);
        }
    }
    // Erasing keeps the order, so known_ is still sorted for the next merge.
    known_.erase(std::remove_if(known_.begin(), known_.end(),
                                [&](const ColliderPair& p) { return p.involves(collider); }),
                 known_.end());
}

bool PairTracker::knows(const Collider* a, const Collider* b) const {
    return std::any_of(known_.begin(), known_.end(),
                       [&](const ColliderPair& p) { return p.involves(a) && p.involves(b); });
}

} // namespace kr
