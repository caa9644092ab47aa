#pragma once

#include <cstdint>
#include <cstdio>

// Heap allocations made so far through operator new, Bullet's included (its pool takes fresh
// blocks from operator new). countBulletAllocations is kept for the benches that call it.
uint64_t allocationCount();
void countBulletAllocations();

// While recording, every counted allocation also keeps its call stack. A stretch of recording is
// kept (keepRecordedStacks) or dropped (dropRecordedStacks), so a caller can record a frame and
// keep it only when the frame counts. printAllocationStacks writes the kept stacks, most frequent
// first, with file and line when addr2line can tell them.
void recordAllocationStacks(bool on);
void keepRecordedStacks();
void dropRecordedStacks();
void printAllocationStacks(std::FILE* out, int maxStacks, int maxDepth);
