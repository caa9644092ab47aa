#pragma once

#include <cstdint>

// Heap allocations made so far through operator new and through Bullet's allocator (once
// countBulletAllocations has been called).
uint64_t allocationCount();
void countBulletAllocations();
