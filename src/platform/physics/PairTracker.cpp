#include "platform/physics/PairTracker.h"

#include <algorithm>

namespace kr {

ColliderPair* PairTracker::findThisStep(uint64_t idA, uint64_t idB) {
    for (ColliderPair& p : found_) {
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
    known_.erase(std::remove_if(known_.begin(), known_.end(),
                                [&](const ColliderPair& p) { return p.involves(collider); }),
                 known_.end());
}

bool PairTracker::knows(const Collider* a, const Collider* b) const {
    return std::any_of(known_.begin(), known_.end(),
                       [&](const ColliderPair& p) { return p.involves(a) && p.involves(b); });
}

} // namespace kr
