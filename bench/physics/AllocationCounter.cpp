#include "AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> gAllocations{0};

void* countedMalloc(size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

void* countedAlignedMalloc(size_t size, int alignment) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const size_t align = static_cast<size_t>(alignment);
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

} // namespace

uint64_t allocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

void countBulletAllocations() {
    btAlignedAllocSetCustom(&countedMalloc, &std::free);
    btAlignedAllocSetCustomAligned(&countedAlignedMalloc, &std::free);
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
