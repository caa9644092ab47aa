#pragma once

#include "platform/scene/Ref.h"

namespace kr {

class Item;

// An item of a roulette and its place on the circle, in degrees.
struct ItemAngle {
    Ref<Item> item;
    float angle = 0.0f;
};

} // namespace kr
