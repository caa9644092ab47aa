#pragma once

#include "core/SingletonMB.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Ref.h"

#include <string>
#include <vector>

namespace kr {

class Item;
class Scene;
struct Template;

// The race's used items, handed out again once idle: a box takes one from here rather than making a
// new copy of its recipe at every pickup, which also keeps used items from piling up in the scene.
// Items are told apart by their recipe's name: the boxes of a race share one set of recipes.
class SpareItems : public SingletonMB<SpareItems> {
public:
    static constexpr const char* kTypeName = "SpareItems";

    // An idle item made from `recipe`, put back as a fresh copy would be, or else a new copy kept for
    // later. Null when the recipe makes no item (its copy stays in the scene, as it always did).
    static Item* Take(Scene& scene, const Template& recipe);

private:
    struct Kept {
        std::string recipe;
        Ref<Item> item;
        // The recipe's own placement of the copy's root.
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };

    Item* reuse(const std::string& recipe);

    std::vector<Kept> kept_;
};

} // namespace kr
