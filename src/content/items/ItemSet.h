#pragma once

#include "content/items/ItemContent.h"
#include "items/ItemInstace.h"
#include "items/ItemPoolData.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Template.h"

#include <memory>
#include <vector>

namespace kr {

class SceneObject;

// The items built from their authored values: the templates of both flows, the single-item choices
// with their HUD icons, and the two cohorts' pools. Made once per content load and shared by every
// item box.
struct ItemSet {
    ItemContent content;
    // The single-item flow fires at once, so its speed and freeze have no model to show.
    Template speed;
    Template freeze;
    Template rocket; // the rocket itself, with its model, smoke and explosion
    // The roulette's items, each with its small model.
    Template rouletteSpeed;
    Template rouletteFreeze;
    Template rocketIcon;
    std::vector<ItemInstace> singleItems;
    std::shared_ptr<const ItemPoolData> oneItemPool;
    std::shared_ptr<const ItemPoolData> threeItemPool;

    static std::shared_ptr<const ItemSet> make(const ItemContent& content);

    // Makes `box` an item box: its model, the trigger volume of `volume` units, the pickup and its
    // idle and pickup effects.
    void addItemBox(SceneObject& box, float size, const Vec3& volume) const;
    // The roulette ring above a kart, as a child of the kart's root.
    void addItemsHolder(SceneObject& kartRoot) const;
};

} // namespace kr
