#pragma once

#include <cstddef>

namespace kr {

// Bullet's heap memory, through lists of freed blocks by size class: the arrays and caches that a
// new pair of touching karts makes in a race reuse the blocks of pairs that parted. Installed as
// Bullet's allocator once, before Bullet's first allocation (a static of the physics library), and
// never removed. Fresh blocks come from operator new, so counting operator new counts what reaches
// the heap.
class BulletMemoryPool {
public:
    static void* allocate(std::size_t size);
    static void release(void* block);
    // Blocks kept for reuse now.
    static std::size_t keptBlocks();
    // True once the pool is Bullet's allocator (from the program's start on).
    static bool installed();
};

} // namespace kr
