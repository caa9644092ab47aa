#pragma once

#include "content/items/ItemSet.h"
#include "core/ScopedABSwitchOverride.h"
#include "items/Item.h"
#include "items/ItemPickup.h"
#include "items/ItemTally.h"
#include "items/ItemsHolder.h"
#include "platform/physics/Collider.h"

#include "../karts/KartFixture.h"
#include "support/QuietRaceHud.h"

#include <memory>
#include <optional>
#include <vector>

namespace kr::test {

// A HUD that remembers the icons it was asked to show.
class IconHud : public QuietRaceHud {
public:
    std::vector<TexturePtr> shown;
    void PowerupPickup(TexturePtr icon) override { shown.push_back(std::move(icon)); }
};

// A straight race with the player and `opponents` opponents released, an item tally, a HUD that
// records item icons, and the authored-style item set built from `items`.
class ItemsTest : public KartTest {
protected:
    void race(int opponents, ItemContent items = quickItems(), ABSwitchValues switches = {}) {
        override_.emplace(switches);
        set_ = ItemSet::make(items);
        KartContent content = simpleKarts();
        content.roster.opponentCount = opponents;
        buildRace(ScenarioLevel{}, content, [](CartManager& roster) {
            roster.object().scene().createObject("ItemTally").addComponent<ItemTally>();
            hud_ = &roster.object().scene().createObject("Hud").addComponent<IconHud>();
        });
        startRace();
    }

    // Short effects, so a case runs in a few simulated seconds.
    static ItemContent quickItems() {
        ItemContent items;
        items.speedBoostDuration = 0.5f;
        items.freezeTime = 0.5f;
        items.rocketMaxTime = 0.5f;
        items.oneItemPool = {1, {{EItemKind::Speed, 100.0f}}};
        items.threeItemPool = {
            3, {{EItemKind::Speed, 40.0f}, {EItemKind::Freeze, 30.0f}, {EItemKind::Rocket, 30.0f}}};
        return items;
    }

    const ItemSet& items() const { return *set_; }
    IconHud& hud() { return *hud_; }

    // An item box off the track, its pickup taking what the test's kart drives into.
    ItemPickup& box(std::vector<ItemInstace> choices = {}) {
        SceneObject& object = scene().createObject("ItemBox");
        object.node().setPosition({0.0f, -100.0f, 0.0f});
        set_->addItemBox(object, 1.4f, {2.0f, 2.5f, 2.0f});
        ItemPickup& pickup = *object.getComponent<ItemPickup>();
        if (!choices.empty()) {
            pickup.items = std::move(choices);
        }
        return pickup;
    }

    static Collider& colliderOf(CartController& kart) {
        return *kart.object().node().findChild("Collider")->object().getComponent<Collider>();
    }
    OpponentCartController& opponent(size_t i) { return *roster().opponentCarts.at(i); }

    // A fresh item of `recipe` owned by `owner`, outside any roulette.
    template <typename T> T& spawn(const Template& recipe, CartController& owner) {
        SceneObject& object = scene().instantiate(recipe);
        T& item = *object.getComponent<T>();
        item.effector = &owner;
        return item;
    }

private:
    std::optional<ScopedABSwitchOverride> override_;
    std::shared_ptr<const ItemSet> set_;
    inline static IconHud* hud_ = nullptr;
};

} // namespace kr::test
