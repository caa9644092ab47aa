#pragma once

#include <functional>
#include <vector>

namespace kr {

// A callback list whose subscribers can leave one by one: a mission's claim handler takes itself
// off the mission it handled, and a view leaves the manager's notices when it goes. add() returns
// the ticket that remove() takes. Subscribers run in subscription order; one added during an
// invocation runs from the next one on, one removed during an invocation no longer runs.
template <typename... Args> class MissionCallbacks {
public:
    using Callback = std::function<void(Args...)>;
    using Ticket = int;

    Ticket add(Callback callback) {
        entries_.push_back({++lastTicket_, std::move(callback)});
        return lastTicket_;
    }
    void remove(Ticket ticket) {
        std::erase_if(entries_, [ticket](const Entry& entry) { return entry.ticket == ticket; });
    }
    bool contains(Ticket ticket) const {
        for (const Entry& entry : entries_) {
            if (entry.ticket == ticket) {
                return true;
            }
        }
        return false;
    }

    void invoke(Args... args) {
        std::vector<Ticket> due;
        for (const Entry& entry : entries_) {
            due.push_back(entry.ticket);
        }
        for (const Ticket ticket : due) {
            for (const Entry& entry : entries_) {
                if (entry.ticket == ticket) {
                    Callback callback = entry.callback; // may remove itself while it runs
                    callback(args...);
                    break;
                }
            }
        }
    }

    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        Ticket ticket;
        Callback callback;
    };
    std::vector<Entry> entries_;
    Ticket lastTicket_ = 0;
};

} // namespace kr
