#pragma once

#include "core/SingletonMB.h"
#include "items/EItemKind.h"
#include "platform/scene/Ref.h"
#include "race/IItemLedger.h"

#include <map>
#include <string>
#include <vector>

namespace kr {

class Cart;
class CartController;

// The race's count of what the items did, per kart and in total: the headless report prints it, so
// a run shows that boxes were taken, rockets flew and hit, and freezes froze. A scene without one
// counts nothing.
class ItemTally : public SingletonMB<ItemTally>, public IItemLedger {
public:
    static constexpr const char* kTypeName = "ItemTally";
    using SingletonMB<ItemTally>::Instance;

    // Each counts in the scene's tally, when there is one.
    static void CountTaken(const CartController* taker, EItemKind kind);
    static void CountFreeze(const CartController* user, const std::vector<const CartController*>& victims);
    static void CountRocketLaunch(const CartController* shooter);
    // `reached`: the rocket came within hit distance; otherwise its time ran out.
    static void CountRocketEnd(const CartController* shooter, bool reached);

    std::map<std::string, int> KartItems(const Cart& cart) const override;
    std::map<std::string, int> RaceItems() const override { return race_; }

private:
    struct Entry {
        Ref<Cart> cart;
        std::map<std::string, int> counts;
    };
    std::map<std::string, int>& countsOf(const CartController* controller);

    std::vector<Entry> karts_;
    std::map<std::string, int> race_;
};

} // namespace kr
