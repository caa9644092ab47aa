#pragma once

#include <cstdint>

namespace kr {

class Collider;

// Two colliders in a canonical order (lower registration id first), so a pair found from either side is
// the same pair and notices go out in an order that does not depend on addresses.
struct ColliderPair {
    Collider* a = nullptr;
    Collider* b = nullptr;
    uint64_t idA = 0;
    uint64_t idB = 0;
    uint32_t payload = 0; // index of per-pair data the finder keeps (contact points)

    bool sameAs(const ColliderPair& o) const { return idA == o.idA && idB == o.idB; }
    bool operator<(const ColliderPair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
    bool involves(const Collider* c) const { return a == c || b == c; }
};

} // namespace kr
