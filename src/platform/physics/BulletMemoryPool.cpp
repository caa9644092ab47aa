/*
 * Hands out heap blocks with a header in front that records their size class, so that release,
 * which gets only a pointer, knows which list a block goes back to. Sizes from 1 to 8192 bytes are
 * rounded up to a multiple of 32 and reused through one free list per class; other sizes go
 * straight to the heap and back. One mutex guards the lists and the count together.
 */
#include "platform/physics/BulletMemoryPool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

namespace kr {
namespace {

constexpr std::size_t kGrain = 32;
constexpr std::size_t kLargest = 8192;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kLarge = kClasses; // a block outside the classes: straight back to the heap

// Before each block: its class, padded so that what follows keeps malloc's alignment.
struct alignas(std::max_align_t) Header {
    std::size_t sizeClass;
};

// Written into the freed block's own body, so the lists need no memory of their own.
struct Free {
    Free* next;
};

struct Pool {
    std::mutex mutex; // a race simulation may run worlds on several threads
    std::array<Free*, kClasses> free{};
    std::size_t kept = 0;
};

Pool& pool() {
    static Pool* shared = new Pool; // never destroyed: Bullet's statics may free after ours go
    return *shared;
}

void* bulletAllocate(std::size_t size) {
    return BulletMemoryPool::allocate(size);
}

void bulletRelease(void* block) {
    BulletMemoryPool::release(block);
}

const bool kInstalled = [] {
    btAlignedAllocSetCustom(&bulletAllocate, &bulletRelease);
    return true;
}();

} // namespace

void* BulletMemoryPool::allocate(std::size_t size) {
    // Sizes 1 to 32 give class 0, 33 gives class 1 and 8192 gives 255, the last list.
    const std::size_t sizeClass = size == 0 || size > kLargest ? kLarge : (size - 1) / kGrain;
    if (sizeClass != kLarge) {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        if (Free* block = p.free[sizeClass]) {
            p.free[sizeClass] = block->next;
            --p.kept;
            Header* header = reinterpret_cast<Header*>(block) - 1;
            header->sizeClass = sizeClass;
            return block;
        }
    }
    // A pooled body has the full size of its class, not the size asked for, so it can later serve
    // any request of that class.
    const std::size_t body = sizeClass == kLarge ? std::max<std::size_t>(size, 1) : (sizeClass + 1) * kGrain;
    auto* header = static_cast<Header*>(::operator new(sizeof(Header) + body));
    header->sizeClass = sizeClass;
    return header + 1;
}

void BulletMemoryPool::release(void* block) {
    if (block == nullptr) {
        return;
    }
    Header* header = static_cast<Header*>(block) - 1;
    const std::size_t sizeClass = header->sizeClass;
    if (sizeClass == kLarge) {
        ::operator delete(header);
        return;
    }
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    p.free[sizeClass] = ::new (block) Free{p.free[sizeClass]};
    ++p.kept;
}

std::size_t BulletMemoryPool::keptBlocks() {
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    return p.kept;
}

bool BulletMemoryPool::installed() {
    return kInstalled;
}

} // namespace kr
