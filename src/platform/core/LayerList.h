#pragma once

#include <algorithm>
#include <cstdint>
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
// The walks copy each entry before calling it and skip entries removed meanwhile: an entry may add
// or remove entries (its own included) while it runs.
template <typename T> class LayerList {
public:
    LayerHandle add(int layer, T item) {
        const LayerHandle handle{++lastId_};
        // After every entry of the same or a lower layer.
        const auto at = std::upper_bound(entries_.begin(), entries_.end(), layer,
                                         [](int value, const Entry& entry) { return value < entry.layer; });
        entries_.insert(at, Entry{handle, layer, std::move(item)});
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
    template <typename F> void forEachBottomUp(F&& visit) const { walk(handles(), visit); }
    // Highest first: the order in which the pointer is offered.
    template <typename F> void forEachTopDown(F&& visit) const {
        std::vector<LayerHandle> order = handles();
        std::reverse(order.begin(), order.end());
        walk(order, visit);
    }

private:
    struct Entry {
        LayerHandle handle;
        int layer = 0;
        T item;
    };

    const T* find(LayerHandle handle) const {
        for (const Entry& entry : entries_) {
            if (entry.handle == handle) {
                return &entry.item;
            }
        }
        return nullptr;
    }

    std::vector<LayerHandle> handles() const {
        std::vector<LayerHandle> order;
        order.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            order.push_back(entry.handle);
        }
        return order;
    }

    template <typename F> void walk(const std::vector<LayerHandle>& order, F& visit) const {
        for (LayerHandle handle : order) {
            if (const T* found = find(handle)) {
                T item = *found;
                visit(item);
            }
        }
    }

    std::vector<Entry> entries_;
    uint64_t lastId_ = 0;
};

} // namespace kr
