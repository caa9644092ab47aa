#pragma once

#include "core/ManagerInterface.h"

#include <map>
#include <string>

namespace kr {

class Cart;

// What the items did in the race, as the race's monitor reads it for the report: counts by name
// ("speed", "rocketsFired", ...) for one kart and for the whole race. The items' tally implements it;
// a race without one reports no items.
class IItemLedger : public ManagerInterface<IItemLedger> {
public:
    virtual ~IItemLedger() = default;

    virtual std::map<std::string, int> KartItems(const Cart& cart) const = 0;
    virtual std::map<std::string, int> RaceItems() const = 0;
};

} // namespace kr
