#include "platform/physics/BulletMemoryPool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kr {
namespace {

// Bullet's allocations go through the pool from the program's start: a freed block is kept and
// handed out again for the next request of its size, aligned as Bullet asked; a block larger than
// the pool's classes goes back to the heap.
TEST(BulletMemoryPoolTest, BulletsFreedBlocksAreKeptAndHandedOutAgain) {
    ASSERT_TRUE(BulletMemoryPool::installed());
    struct Case {
        std::size_t size;
        int alignment;
        bool kept;
    };
    const Case cases[] = {{24, 16, true}, {200, 16, true}, {4000, 64, true}, {1 << 20, 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* first = btAlignedAlloc(c.size, c.alignment);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % static_cast<std::uintptr_t>(c.alignment), 0u);
        const std::size_t before = BulletMemoryPool::keptBlocks();
        btAlignedFree(first);
        EXPECT_EQ(BulletMemoryPool::keptBlocks(), before + (c.kept ? 1 : 0));
        if (!c.kept) {
            continue;
        }
        // Blocks taken from the heap meanwhile would get a freed block back there first.
        std::vector<std::vector<char>> others(64, std::vector<char>(c.size + 64));
        void* again = btAlignedAlloc(c.size, c.alignment);
        EXPECT_EQ(again, first);
        EXPECT_EQ(BulletMemoryPool::keptBlocks(), before);
        btAlignedFree(again);
    }
}

} // namespace
} // namespace kr
