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
    // Makes an idle copy of `recipe` when none is kept yet, parked out of sight, so that the race's
    // first pickups make nothing.
    static void Prepare(Scene& scene, const Template& recipe);

private:
    struct Kept {
        std::string recipe;
        Ref<Item> item;
        // The recipe's own placement of the copy's root.
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };

    static SpareItems& of(Scene& scene);
    Item* reuse(const std::string& recipe);
    Item* make(Scene& scene, const Template& recipe);

    std::vector<Kept> kept_;
};

} // namespace kr
