/*
 * Turns a kart's entry into the box's volume into an item. onVolumeEnter checks the kart, then the
 * item-unlocking switch decides whether the kart gets a draw from the cohort's pool or
 * GiveSingleItem picks and fires one. ToggleActive(false) then shuts and hides the box, and a
 * delayed ToggleActive(true) opens it again.
 */
#include "items/ItemPickup.h"

#include "carts/CartController.h"
#include "carts/PlayerCartController.h"
#include "core/ABTestManager.h"
#include "core/Helpers.h"
#include "core/IHapticFeedback.h"
#include "core/IMissionCounter.h"
#include "core/IRaceHud.h"
#include "core/ISoundPlayer.h"
#include "items/Item.h"
#include "items/ItemTally.h"
#include "items/SpareItems.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace kr {
namespace {

// A missing manager reads as a switch that is off, which leads to the single-item flow and the
// pool without three items.
bool switchOn(bool (ABTestManager::*which)() const) {
    const ABTestManager* ab = ABTestManager::Instance();
    return ab != nullptr && (ab->*which)();
}

SceneObject* firstChildOf(SceneObject* model) {
    SceneNode* child = model != nullptr ? model->node().child(0) : nullptr;
    return child != nullptr ? &child->object() : nullptr;
}

} // namespace

void ItemPickup::ChoosePool() {
    poolChosen_ = true;
    m_CurrentItemPoolData = switchOn(&ABTestManager::ThreeItemUnlockingAnimation) ? m_ABThreeItemPoolData
                                                                                  : m_ABNoThreeItemPoolData;
}

void ItemPickup::onBegin() {
    ChoosePool();
    // Only the single-item flow takes from SpareItems, so only that flow prepares its choices
    // ahead of use.
    if (!switchOn(&ABTestManager::ItemUnlockingAnimation)) {
        for (const ItemInstace& choice : items) {
            if (choice.item) {
                SpareItems::Prepare(scene(), choice.item);
            }
        }
    }
}

void ItemPickup::onVolumeEnter(Collider& other) {
    // The flag stays set until the box re-arms, so a second kart entering in the meantime gets
    // nothing.
    if (didTrigger) {
        return;
    }
    // The controller is looked up on the direct parent of the collider's object and nowhere
    // higher.
    SceneObject* parent = other.object().parentObject();
    CartController* taker = parent != nullptr ? parent->getComponent<CartController>() : nullptr;
    // Only a kart in action takes a box. One waiting on the start line would use its item before
    // the start: a freeze then wakes the waiting karts' bodies where they stand, overlapping.
    if (taker == nullptr || !taker->isLive() || !taker->isActive) {
        return;
    }
    if (!poolChosen_) {
        ChoosePool(); // a kart can reach a box in the frame it was placed, before its onBegin
    }
    const bool byPlayer = dynamic_cast<PlayerCartController*>(taker) != nullptr;
    if (switchOn(&ABTestManager::ItemUnlockingAnimation)) {
        // A box without a pool hands out nothing, yet it is still used up and re-arms like any
        // other.
        if (m_CurrentItemPoolData) {
            taker->OnItemPicked(m_CurrentItemPoolData->GetRandomItems(m_CurrentItemPoolData->count));
        }
    } else {
        GiveSingleItem(*taker);
    }
    if (byPlayer) {
        CountMission(EMissionType::ITEMS, 1.0f);
        RequestHaptic(EHapticKind::MediumImpact);
        PlaySound("Item");
    }
    ToggleActive(false);
    if (ParticleEffect* burst = pickupParticles.get()) {
        burst->play();
    }
    helpers::SuperInvoke(
        *this, [this] { ToggleActive(true); }, kRearmSeconds);
}

void ItemPickup::GiveSingleItem(CartController& taker) {
    if (items.empty()) {
        return;
    }
    const bool byPlayer = dynamic_cast<PlayerCartController*>(&taker) != nullptr;
    const ItemInstace* entry = &helpers::Random(items);
    // A kart not driven by the player draws again after a rocket, which lowers its odds: with one
    // rocket among three equally likely choices, from 1/3 to 1/3 x 1/3 = 1/9.
    if (entry->kind == EItemKind::Rocket && !byPlayer) {
        entry = &helpers::Random(items); // the second pick stands, rocket or not
    }
    // Counted before the spare is taken, so a choice without a template still counts as taken.
    ItemTally::CountTaken(&taker, entry->kind);
    if (entry->item) {
        if (Item* item = SpareItems::Take(scene(), entry->item)) {
            // The owner must be set before the effect starts: the freeze uses it to spare its
            // user, and the rocket to find its start and target.
            item->effector = &taker;
            item->ProcessBehaviour({});
        }
    }
    if (byPlayer) {
        if (IRaceHud* hud = IRaceHud::Instance()) {
            hud->PowerupPickup(entry->icon);
        }
    }
}

void ItemPickup::ToggleActive(bool active) {
    didTrigger = !active;
    SceneObject* model = boxModel.get();
    if (model != nullptr) {
        model->setActive(active);
    }
    if (ParticleEffect* idle = defaultParticles.get()) {
        if (active) {
            idle->play();
        } else {
            idle->stop();
        }
    }
    if (SceneObject* second = firstChildOf(model)) {
        second->setActive(active);
    }
}

} // namespace kr
