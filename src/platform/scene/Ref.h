#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace kr {

// The liveness of a scene object, component or UI rect, shared by its owner and everything that
// refers to it: whoever holds one learns when the target is gone (destroyed, or its scene unloaded)
// instead of holding a dangling pointer. The owner makes it with make() and ends it when the target
// goes; the shared state lives until the last holder lets go.
//
// Main thread only, like the scene: the count of holders is a plain integer, so copying a token and
// asking it are ordinary loads and stores, where a weak pointer locks its count atomically on every
// look (a race looks at its Refs thousands of times a frame).
class LifeToken {
public:
    LifeToken() = default;
    static LifeToken make() { return LifeToken(new State); }

    LifeToken(const LifeToken& other) : state_(other.state_) {
        if (state_ != nullptr) {
            ++state_->holders;
        }
    }
    LifeToken(LifeToken&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    LifeToken& operator=(LifeToken other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~LifeToken() { reset(); }

    // False once the owner has ended it, and for a token of nothing.
    bool alive() const { return state_ != nullptr && state_->alive; }
    // The owner's side: every holder sees the target gone from now on.
    void end() {
        if (state_ != nullptr) {
            state_->alive = false;
        }
    }
    // Lets go of the shared state (the last holder frees it).
    void reset() {
        if (state_ != nullptr && --state_->holders == 0) {
            delete state_;
        }
        state_ = nullptr;
    }

private:
    struct State {
        bool alive = true;
        uint32_t holders = 1;
    };
    explicit LifeToken(State* state) : state_(state) {}

    State* state_ = nullptr;
};

// A weak reference to a component or object: get() is null once the target has been destroyed.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target, LifeToken life) : target_(target), life_(std::move(life)) {}
    // Any component or object type with a lifeToken() can be referenced directly.
    template <typename U>
    Ref(U* target) : target_(target), life_(target != nullptr ? target->lifeToken() : LifeToken{}) {}

    T* get() const { return target_ != nullptr && life_.alive() ? target_ : nullptr; }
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
    LifeToken life_;
};

} // namespace kr
