/*
 * Take hands out an idle item with the same recipe name, or makes and keeps a new one; Prepare
 * makes one ahead and parks it. Nobody hands an item back: it stays in the list while in use, and
 * InUse tells whether it can be given out again.
 */
#include "items/SpareItems.h"

#include "items/Item.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Template.h"

namespace kr {

SpareItems& SpareItems::of(Scene& scene) {
    SpareItems* spares = Instance();
    if (spares == nullptr || &spares->object().scene() != &scene) {
        spares = &scene.createObject(kTypeName).addComponent<SpareItems>();
    }
    return *spares;
}

Item* SpareItems::Take(Scene& scene, const Template& recipe) {
    SpareItems& spares = of(scene);
    if (Item* idle = spares.reuse(recipe.name)) {
        return idle;
    }
    return spares.make(scene, recipe);
}

void SpareItems::Prepare(Scene& scene, const Template& recipe) {
    SpareItems& spares = of(scene);
    // A copy in use counts as well: one live item of this recipe, busy or not, is enough.
    for (const Kept& k : spares.kept_) {
        if (k.item && k.recipe == recipe.name) {
            return;
        }
    }
    if (Item* item = spares.make(scene, recipe)) {
        item->Park();
    }
}

Item* SpareItems::make(Scene& scene, const Template& recipe) {
    SceneObject& object = scene.instantiate(recipe);
    Item* item = object.getComponent<Item>();
    if (item != nullptr) {
        // Recorded before the caller moves the item, so that reuse can put the root back as the
        // recipe placed it.
        const SceneNode& root = object.node();
        kept_.push_back(
            {recipe.name, Ref<Item>(item), root.localPosition(), root.localRotation(), root.localScale()});
    }
    return item;
}

Item* SpareItems::reuse(const std::string& recipe) {
    // Destroyed items go first, so the loop below can call InUse without a null check.
    std::erase_if(kept_, [](const Kept& k) { return !k.item; });
    for (const Kept& k : kept_) {
        Item* item = k.item.get();
        if (k.recipe != recipe || item->InUse()) {
            continue;
        }
        SceneNode& root = item->node();
        root.setParent(nullptr, false);
        root.setLocalPosition(k.position);
        root.setLocalRotation(k.rotation);
        root.setLocalScale(k.scale);
        item->ResetForReuse();
        return item;
    }
    return nullptr;
}

} // namespace kr
