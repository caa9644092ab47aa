#pragma once

#include <memory>
#include <vector>

namespace kr {

class CartController;
struct ItemData;

// The ring of items above a kart, as the kart's controller sees it: an item box hands its items to
// the controller, which passes them on here. The item holder implements it once items exist; a kart
// without one drops what it picks.
class IItemsHolder {
public:
    virtual ~IItemsHolder() = default;

    virtual void OnItemPicked(const std::vector<std::shared_ptr<const ItemData>>& items,
                              CartController& picker) = 0;
};

} // namespace kr
