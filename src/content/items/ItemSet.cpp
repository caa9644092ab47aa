/*
 * Builds item templates and pools from the authored values and fits them to item boxes and karts.
 * The template helpers wrap builders that run later on a root object; they capture the content by
 * value, so the ItemContent passed in may be gone by then. make fills a set in a fixed order,
 * because the rocket icon needs the rocket's template and the pools need the roulette's.
 * addItemBox and addItemsHolder then attach a finished set to scene objects.
 */
#include "content/items/ItemSet.h"

#include "carts/CartController.h"
#include "content/models/ItemModels.h"
#include "content/models/TrackObjectModels.h"
#include "items/ItemFreeze.h"
#include "items/ItemPickup.h"
#include "items/ItemRocket.h"
#include "items/ItemRocketIcon.h"
#include "items/ItemSpeed.h"
#include "items/ItemsHolder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace kr {
namespace {

// The object joins the parent's scene and hangs under its node, so localPosition is relative to
// the parent.
SceneObject& child(SceneObject& parent, const char* name, const Vec3& localPosition = {}) {
    SceneObject& object = parent.scene().createObject(name, &parent.node());
    object.node().setLocalPosition(localPosition);
    return object;
}

// withModel is all that separates the two flows' versions: strength and duration are the same, and
// the roulette's version also gets a Model child.
Template speedTemplate(const ItemContent& content, bool withModel) {
    return Template{"ItemSpeed", [content, withModel](SceneObject& root) {
                        ItemSpeed& item = root.addComponent<ItemSpeed>();
                        item.speedBoostStrength = content.speedBoostStrength;
                        item.speedBoostDuration = content.speedBoostDuration;
                        if (withModel) {
                            item_models::buildSpeedIcon(child(root, "Model"));
                        }
                    }};
}

Template freezeTemplate(const ItemContent& content, bool withModel) {
    return Template{"ItemFreeze", [content, withModel](SceneObject& root) {
                        root.addComponent<ItemFreeze>().m_FreezeTime = content.freezeTime;
                        if (withModel) {
                            item_models::buildFreezeIcon(child(root, "Model"));
                        }
                    }};
}

Template rocketTemplate(const ItemContent& content) {
    return Template{"ItemRocket", [content](SceneObject& root) {
                        ItemRocket& rocket = root.addComponent<ItemRocket>();
                        rocket.travelSpeed = content.rocketTravelSpeed;
                        rocket.pathOffset = Vec3(0.0f, content.rocketHeight, 0.0f);
                        rocket.targetLockOnDistance = content.rocketLockOnDistance;
                        rocket.m_MaxRocketTime = content.rocketMaxTime;
                        // Twice the roulette's size: it has to read at a glance from behind the kart.
                        SceneObject& model = item_models::buildRocket(root);
                        model.node().setLocalScale(Vec3::one() * 2.0f);
                        rocket.model = &model;
                        // The smoke starts inactive and is handed over as a whole object, which
                        // the rocket can switch on; the explosion stays active and is handed over
                        // as its effect component.
                        SceneObject& smoke = child(root, "Smoke", {0.0f, 0.0f, -1.6f});
                        smoke.addComponent<ParticleEffect>(item_models::rocketSmoke());
                        smoke.setActive(false);
                        rocket.m_SmokeParticles = &smoke;
                        SceneObject& explosion = child(root, "Explosion");
                        rocket.m_ExplosionParticles =
                            &explosion.addComponent<ParticleEffect>(item_models::rocketExplosion());
                    }};
}

// The icon shows only its small model but carries a copy of the full rocket template.
Template rocketIconTemplate(Template rocket) {
    return Template{"ItemRocketIcon", [rocket](SceneObject& root) {
                        root.addComponent<ItemRocketIcon>().m_Rocket = rocket;
                        item_models::buildRocketIcon(child(root, "Model"));
                    }};
}

// Makes a separate ItemData for each entry, in the authored order. An item listed twice, say speed
// at 30 and speed at 10, stays two entries with their own chances. The set's roulette templates
// and rocket icon must be filled in before this is called.
std::shared_ptr<const ItemPoolData> makePool(const ItemPoolDef& def, const ItemSet& set) {
    ItemPoolData::Items items;
    for (const ItemPoolDef::Entry& entry : def.items) {
        auto data = std::make_shared<ItemData>();
        data->pickChance = entry.pickChance;
        switch (entry.kind) {
        case EItemKind::Speed:
            data->itemTemplate = set.rouletteSpeed;
            break;
        case EItemKind::Freeze:
            data->itemTemplate = set.rouletteFreeze;
            break;
        case EItemKind::Rocket:
            data->itemTemplate = set.rocketIcon;
            break;
        }
        items.push_back(std::move(data));
    }
    return std::make_shared<const ItemPoolData>(std::move(items), def.count);
}

} // namespace

std::shared_ptr<const ItemSet> ItemSet::make(const ItemContent& content) {
    auto set = std::make_shared<ItemSet>();
    set->content = content;
    set->speed = speedTemplate(content, false);
    set->freeze = freezeTemplate(content, false);
    set->rocket = rocketTemplate(content);
    set->rouletteSpeed = speedTemplate(content, true);
    set->rouletteFreeze = freezeTemplate(content, true);
    // Copies set->rocket, so it must come after the line that fills it; earlier, the icon would
    // hold a default Template.
    set->rocketIcon = rocketIconTemplate(set->rocket);
    // Follows the authored list as it stands, duplicates included: speed, speed, rocket gives
    // three choices, two of them speed.
    for (const EItemKind kind : content.singleItems) {
        switch (kind) {
        case EItemKind::Speed:
            set->singleItems.push_back({set->speed, item_models::speedIconTexture(), kind});
            break;
        case EItemKind::Freeze:
            set->singleItems.push_back({set->freeze, item_models::freezeIconTexture(), kind});
            break;
        case EItemKind::Rocket:
            set->singleItems.push_back({set->rocket, item_models::rocketIconTexture(), kind});
            break;
        }
    }
    set->oneItemPool = makePool(content.oneItemPool, *set);
    set->threeItemPool = makePool(content.threeItemPool, *set);
    return set;
}

void ItemSet::addItemBox(SceneObject& box, float size, const Vec3& volume) const {
    // Raising the centre by half the height stands the volume on the box's origin: one 3 units
    // high is centred at 1.5 and reaches from 0 to 3.
    box.addComponent<BoxCollider>(volume, Vec3(0.0f, volume.y * 0.5f, 0.0f)).setTrigger(true);
    SceneObject& model = child(box, "Box");
    track_models::buildItemBox(model, size);
    SceneObject& idle = child(box, "IdleSparkles", {0.0f, size * 0.9f, 0.0f});
    ParticleEffect& sparkles = idle.addComponent<ParticleEffect>(item_models::boxIdleSparkles());
    SceneObject& flash = child(box, "PickupBurst", {0.0f, size * 0.9f, 0.0f});
    ParticleEffect& burst = flash.addComponent<ParticleEffect>(item_models::boxPickupBurst());

    // Comes after the model and both effects because it takes their addresses; those children have
    // to exist for as long as the pickup uses them.
    ItemPickup& pickup = box.addComponent<ItemPickup>();
    pickup.m_ABNoThreeItemPoolData = oneItemPool;
    pickup.m_ABThreeItemPoolData = threeItemPool;
    pickup.items = singleItems;
    pickup.boxModel = &model;
    pickup.defaultParticles = &sparkles;
    pickup.pickupParticles = &burst;
}

void ItemSet::addItemsHolder(SceneObject& kartRoot) const {
    SceneObject& ring = child(kartRoot, "ItemsHolder", {0.0f, content.holderHeight, 0.0f});
    ItemsHolder& holder = ring.addComponent<ItemsHolder>();
    holder.m_Radius = content.holderRadius;
    // The kart needs its CartController before this call. Without one the ring is still created,
    // but the link to the controller is skipped.
    if (CartController* controller = kartRoot.getComponent<CartController>()) {
        controller->m_ItemsHolder = Ref<IItemsHolder>(&holder, holder.lifeToken());
    }
}

} // namespace kr
