#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace kr {

// A list of subscribers invoked in subscription order. Subscribers are never removed one by one:
// the owner clears the whole list (for example when its scene goes away).
// A subscriber added while the list is being invoked runs from the next invocation on; clearing
// during an invocation stops it after the current subscriber. Each subscriber is held apart, so an
// invocation keeps the one it runs alive without copying it: contacts invoke theirs every physics
// step, and a copy of a function with captures allocates.
template <typename... Args> class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    void add(Callback callback) {
        callbacks_.push_back(std::make_shared<const Callback>(std::move(callback)));
    }
    CallbackList& operator+=(Callback callback) {
        add(std::move(callback));
        return *this;
    }

    void invoke(Args... args) {
        const size_t count = callbacks_.size();
        for (size_t i = 0; i < count && i < callbacks_.size(); ++i) {
            // Held: a subscriber may add to this list or clear it while it runs.
            const std::shared_ptr<const Callback> callback = callbacks_[i];
            (*callback)(args...);
        }
    }

    void clear() { callbacks_.clear(); }
    size_t size() const { return callbacks_.size(); }
    bool empty() const { return callbacks_.empty(); }

private:
    std::vector<std::shared_ptr<const Callback>> callbacks_;
};

} // namespace kr
