#include "AllocationCounter.h"

// This file is the allocator: its operator delete frees what its operator new took from malloc,
// which the compiler cannot see when it inlines the pair into the recorder's own containers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<uint64_t> gAllocations{0};

constexpr int kMaxFrames = 40;
using Stack = std::array<void*, kMaxFrames>;

bool gRecording = false;

struct Recorder {
    std::vector<Stack> pending;     // this stretch's stacks, not yet kept
    std::map<Stack, uint64_t> kept; // stack -> allocations
};

Recorder& recorder() {
    static Recorder* r = new Recorder; // made before recording starts; never destroyed: allocations can
                                       // outlive static teardown
    return *r;
}

// The recorder's own allocations (its lists, the unwinder's set-up) are neither counted nor
// recorded.
thread_local bool tInside = false;

void noteAllocation() {
    if (tInside) {
        return;
    }
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (!gRecording) {
        return;
    }
    Recorder& r = recorder();
    tInside = true;
    Stack stack{};
    backtrace(stack.data(), kMaxFrames);
    r.pending.push_back(stack);
    tInside = false;
}

// "function at file:line" for each address, through addr2line on the object that holds it.
std::map<void*, std::string> symbolise(const std::vector<void*>& addresses) {
    std::map<void*, std::string> names;
    std::map<std::string, std::vector<std::pair<void*, uintptr_t>>> byObject;
    for (void* address : addresses) {
        Dl_info info{};
        // A return address points after the call; one byte back names the call's line.
        if (dladdr(static_cast<char*>(address) - 1, &info) == 0 || info.dli_fname == nullptr) {
            names[address] = "??";
            continue;
        }
        const uintptr_t offset =
            reinterpret_cast<uintptr_t>(address) - 1 - reinterpret_cast<uintptr_t>(info.dli_fbase);
        byObject[info.dli_fname].emplace_back(address, offset);
    }
    // One addr2line per object and batch: it answers one line per address, in order, each followed
    // by the functions inlined into it (" (inlined by) ...").
    constexpr size_t kBatch = 200;
    for (const auto& [object, entries] : byObject) {
        for (size_t first = 0; first < entries.size(); first += kBatch) {
            const size_t last = std::min(entries.size(), first + kBatch);
            std::string command = "addr2line -C -f -p -i -e '" + object + "'";
            for (size_t i = first; i < last; ++i) {
                char hex[32];
                std::snprintf(hex, sizeof hex, " 0x%zx", static_cast<size_t>(entries[i].second));
                command += hex;
            }
            command += " 2>/dev/null";
            size_t i = first;
            if (std::FILE* pipe = popen(command.c_str(), "r")) {
                char line[4096];
                while (std::fgets(line, sizeof line, pipe) != nullptr) {
                    std::string text = line;
                    while (!text.empty() && text.back() == '\n') {
                        text.pop_back();
                    }
                    if (text.starts_with(" (inlined by) ") && i > first) {
                        names[entries[i - 1].first] += "\n      inlined in " + text.substr(14);
                    } else if (i < last) {
                        names[entries[i++].first] = text;
                    }
                }
                pclose(pipe);
            }
            for (; i < last; ++i) {
                names[entries[i].first] = object;
            }
        }
    }
    return names;
}

} // namespace

uint64_t allocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

void countBulletAllocations() {
    // The game's physics hands Bullet a pool whose fresh blocks come from operator new, so Bullet's
    // heap allocations are counted there; replacing its allocator here would free pool blocks with
    // the wrong function.
}

void recordAllocationStacks(bool on) {
    if (!on) {
        gRecording = false;
        return;
    }
    tInside = true;
    void* warm[4];
    backtrace(warm, 4); // the unwinder loads itself on its first use
    recorder().pending.reserve(1 << 16);
    tInside = false;
    gRecording = true;
}

void keepRecordedStacks() {
    tInside = true;
    Recorder& r = recorder();
    for (const Stack& stack : r.pending) {
        ++r.kept[stack];
    }
    r.pending.clear();
    tInside = false;
}

void dropRecordedStacks() {
    tInside = true;
    recorder().pending.clear();
    tInside = false;
}

void printAllocationStacks(std::FILE* out, int maxStacks, int maxDepth) {
    tInside = true;
    Recorder& r = recorder();
    std::vector<std::pair<uint64_t, const Stack*>> order;
    std::vector<void*> addresses;
    for (const auto& [stack, count] : r.kept) {
        order.emplace_back(count, &stack);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (static_cast<int>(order.size()) > maxStacks) {
        order.resize(static_cast<size_t>(maxStacks));
    }
    for (const auto& [count, stack] : order) {
        for (int i = 0; i < maxDepth && (*stack)[static_cast<size_t>(i)] != nullptr; ++i) {
            addresses.push_back((*stack)[static_cast<size_t>(i)]);
        }
    }
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    const std::map<void*, std::string> names = symbolise(addresses);
    uint64_t total = 0;
    for (const auto& [stack, count] : r.kept) {
        total += count;
    }
    std::fprintf(out, "%llu allocations from %zu distinct stacks\n", static_cast<unsigned long long>(total),
                 r.kept.size());
    for (const auto& [count, stack] : order) {
        std::fprintf(out, "\n%llu allocations:\n", static_cast<unsigned long long>(count));
        for (int i = 0; i < maxDepth && (*stack)[static_cast<size_t>(i)] != nullptr; ++i) {
            std::fprintf(out, "    %s\n", names.at((*stack)[static_cast<size_t>(i)]).c_str());
        }
    }
    tInside = false;
}

void* operator new(std::size_t size) {
    noteAllocation();
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    noteAllocation();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    noteAllocation();
    const size_t align = static_cast<size_t>(alignment);
    if (void* p = std::aligned_alloc(align, (std::max<size_t>(size, 1) + align - 1) / align * align)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
