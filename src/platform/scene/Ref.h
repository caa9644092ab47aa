#pragma once

#include <memory>

namespace kr {

// The liveness of a scene object or component. Whoever holds a Ref learns when the target is gone
// (destroyed, or its scene unloaded) instead of holding a dangling pointer.
struct LifeToken {
    bool alive = true;
};

// A weak reference to a component or object: get() is null once the target has been destroyed.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target, std::weak_ptr<LifeToken> life) : target_(target), life_(std::move(life)) {}
    // Any component or object type with a lifeToken() can be referenced directly.
    template <typename U>
    Ref(U* target)
        : target_(target), life_(target != nullptr ? target->lifeToken() : std::weak_ptr<LifeToken>{}) {}

    T* get() const {
        if (target_ == nullptr) {
            return nullptr;
        }
        const auto life = life_.lock();
        return life && life->alive ? target_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    void reset() {
        target_ = nullptr;
        life_.reset();
    }

private:
    T* target_ = nullptr;
    std::weak_ptr<LifeToken> life_;
};

} // namespace kr
