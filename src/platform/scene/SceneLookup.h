#pragma once

#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

#include <cstdint>
#include <optional>

namespace kr {

// A remembered search of the loaded scene for one component. A hit is kept through a weak reference
// and searched for again once its component has gone; a miss is kept until the scene's membership
// changes. Callers that ask every frame for something the scene lacks (a headless race has no
// camera, a test scene no mission manager) then pay for one search instead of one per frame.
template <typename T> class SceneLookup {
public:
    // search() returns a Ref<T> to what it found, or an empty one.
    template <typename Search> T* find(Search&& search) {
        if (T* live = found_.get()) {
            return live;
        }
        const uint64_t changes = Scene::membershipChanges();
        if (missedAt_ == changes) {
            return nullptr;
        }
        found_ = search();
        T* result = found_.get();
        missedAt_ = result == nullptr ? std::optional<uint64_t>(changes) : std::nullopt;
        return result;
    }

    Ref<T> ref() const { return found_; }

private:
    Ref<T> found_;
    std::optional<uint64_t> missedAt_;
};

} // namespace kr
