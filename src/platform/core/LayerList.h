#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kr {

// Names one entry of a LayerList. A default handle names nothing; a handle outlives its entry
// safely (removing it twice does nothing).
struct LayerHandle {
    uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    bool operator==(const LayerHandle&) const = default;
};

// Entries stacked by layer: a higher layer is above a lower one, and among entries of one layer
// the one added later is above. Screen-space layers use it (what draws on top, who sees the
// pointer first), so a canvas that lives across scene loads stays above the scene's own.
//
// The walks hold on to each entry while calling it and skip entries removed meanwhile: an entry may
// add or remove entries (its own included) while it runs. They walk every frame, so they allocate
// nothing for the few entries a list usually holds.
template <typename T> class LayerList {
public:
    LayerHandle add(int layer, T item) {
        const LayerHandle handle{++lastId_};
        // After every entry of the same or a lower layer.
        const auto at = std::upper_bound(entries_.begin(), entries_.end(), layer,
                                         [](int value, const Entry& entry) { return value < entry.layer; });
        entries_.insert(at, Entry{handle, layer, std::make_shared<const T>(std::move(item))});
        return handle;
    }

    // False when the handle names no entry (any more).
    bool remove(LayerHandle handle) {
        const auto it = std::find_if(entries_.begin(), entries_.end(),
                                     [handle](const Entry& entry) { return entry.handle == handle; });
        if (!handle || it == entries_.end()) {
            return false;
        }
        entries_.erase(it);
        return true;
    }

    bool contains(LayerHandle handle) const { return find(handle) != nullptr; }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

    // Lowest first: the order of drawing.
    template <typename F> void forEachBottomUp(F&& visit) const { walk(false, visit); }
    // Highest first: the order in which the pointer is offered.
    template <typename F> void forEachTopDown(F&& visit) const { walk(true, visit); }

private:
    struct Entry {
        LayerHandle handle;
        int layer = 0;
        std::shared_ptr<const T> item; // shared with a walk that is calling it when it is removed
    };

    std::shared_ptr<const T> find(LayerHandle handle) const {
        for (const Entry& entry : entries_) {
            if (entry.handle == handle) {
                return entry.item;
            }
        }
        return nullptr;
    }

    template <typename F> void walk(bool topDown, F& visit) const {
        // The order as it stood when the walk began: entries added meanwhile wait for the next one.
        constexpr size_t kOnStack = 16;
        std::array<LayerHandle, kOnStack> onStack;
        std::vector<LayerHandle> onHeap;
        const size_t count = entries_.size();
        LayerHandle* order = onStack.data();
        if (count > kOnStack) {
            onHeap.resize(count);
            order = onHeap.data();
        }
        for (size_t i = 0; i < count; ++i) {
            order[i] = entries_[topDown ? count - 1 - i : i].handle;
        }
        for (size_t i = 0; i < count; ++i) {
            if (const std::shared_ptr<const T> found = find(order[i])) {
                visit(*found);
            }
        }
    }

    std::vector<Entry> entries_;
    uint64_t lastId_ = 0;
};

} // namespace kr
