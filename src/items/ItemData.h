#pragma once

#include "platform/scene/Template.h"

namespace kr {

// One kind of item as a pool draws it: the object that carries the item's model and behaviour,
// and its weight in percent within the pool.
struct ItemData {
    Template itemTemplate;   // builds an object with an Item component
    float pickChance = 0.0f; // percent, [0, 100]
};

} // namespace kr
