/*
 * Keeps named counters, one map per kart and one for the race. The static methods find the scene's
 * tally first and do nothing without one; a counter starts from zero on its first use.
 */
#include "items/ItemTally.h"

#include "carts/Cart.h"
#include "carts/CartController.h"

namespace kr {

// Finds the kart's counts or adds an empty set. The reference lasts only until another kart is
// added, since growing karts_ can move the entries, so callers look it up afresh for each count.
std::map<std::string, int>& ItemTally::countsOf(const CartController* controller) {
    Cart* cart = controller != nullptr ? controller->cart.get() : nullptr;
    for (Entry& entry : karts_) {
        if (entry.cart.get() == cart) {
            return entry.counts;
        }
    }
    karts_.push_back(Entry{Ref<Cart>(cart), {}});
    return karts_.back().counts;
}

std::map<std::string, int> ItemTally::KartItems(const Cart& cart) const {
    for (const Entry& entry : karts_) {
        if (entry.cart.get() == &cart) {
            return entry.counts;
        }
    }
    return {};
}

void ItemTally::CountTaken(const CartController* taker, EItemKind kind) {
    if (ItemTally* tally = Instance()) {
        const std::string name(ToString(kind));
        ++tally->countsOf(taker)[name];
        ++tally->race_[name];
    }
}

// A freeze with 3 victims adds 1 freezesUsed and 3 kartsFrozen to both the user and the race, and
// 1 frozen to each victim's own counts.
void ItemTally::CountFreeze(const CartController* user, const std::vector<const CartController*>& victims) {
    if (ItemTally* tally = Instance()) {
        const int count = static_cast<int>(victims.size());
        ++tally->countsOf(user)["freezesUsed"];
        tally->countsOf(user)["kartsFrozen"] += count;
        ++tally->race_["freezesUsed"];
        tally->race_["kartsFrozen"] += count;
        for (const CartController* victim : victims) {
            ++tally->countsOf(victim)["frozen"];
        }
    }
}

void ItemTally::CountRocketLaunch(const CartController* shooter) {
    if (ItemTally* tally = Instance()) {
        ++tally->countsOf(shooter)["rocketsFired"];
        ++tally->race_["rocketsFired"];
    }
}

void ItemTally::CountRocketEnd(const CartController* shooter, bool reached) {
    if (ItemTally* tally = Instance()) {
        const char* key = reached ? "rocketHits" : "rocketTimeouts";
        ++tally->countsOf(shooter)[key];
        ++tally->race_[key];
    }
}

} // namespace kr
