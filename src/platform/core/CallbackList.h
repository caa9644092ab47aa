#pragma once

#include <functional>
#include <vector>

namespace kr {

// A list of subscribers invoked in subscription order. Subscribers are never removed one by one:
// the owner clears the whole list (for example when its scene goes away).
// A subscriber added while the list is being invoked runs from the next invocation on; clearing
// during an invocation stops it after the current subscriber.
template <typename... Args> class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    void add(Callback callback) { callbacks_.push_back(std::move(callback)); }
    CallbackList& operator+=(Callback callback) {
        add(std::move(callback));
        return *this;
    }

    void invoke(Args... args) {
        const size_t count = callbacks_.size();
        for (size_t i = 0; i < count && i < callbacks_.size(); ++i) {
            // Copy: a subscriber may add to this list, which can move the stored functions.
            Callback callback = callbacks_[i];
            callback(args...);
        }
    }

    void clear() { callbacks_.clear(); }
    size_t size() const { return callbacks_.size(); }
    bool empty() const { return callbacks_.empty(); }

private:
    std::vector<Callback> callbacks_;
};

} // namespace kr
