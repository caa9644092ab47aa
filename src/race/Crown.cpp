/*
 * Moves the crown in two strands. SetTarget starts a scale animation and schedules ChangeHands for
 * its midpoint; ChangeHands replaces the wearer, height offset and size multiplier. The per-frame
 * code reads those same fields, so position and size switch together without either strand calling
 * the other.
 */
#include "race/Crown.h"

#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "core/ABTestManager.h"
#include "core/Helpers.h"
#include "core/IRaceHud.h"
#include "opponents/OpponentCartController.h"
#include "platform/math/Quat.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "race/CartManager.h"

namespace kr {
namespace {

constexpr float kParkedBehind = 100.0f; // units along world -z: out of view until the first wearer

bool isPlayer(const Cart& kart) {
    return dynamic_cast<const PlayerCartController*>(kart.cartController()) != nullptr;
}

} // namespace

void Crown::onBegin() {
    node().setPosition(node().position() + Vec3::back() * kParkedBehind);
    // Every later size is a multiple of this one, so overlapping or repeated animations cannot
    // compound.
    startScale_ = node().localScale();
}

void Crown::SetTarget(Cart* kart) {
    if (kart == target_.get()) {
        return;
    }
    // The call lands later, when the crown or the kart may be gone; the Refs are looked up only
    // then.
    Ref<Crown> self(this);
    Ref<Cart> next(kart);
    helpers::SuperInvoke(
        *this,
        [self, next] {
            if (Crown* live = self.get()) {
                live->ChangeHands(next.get());
            }
        },
        reassignDuration * 0.5f);
    startTask(Reassing());
}

void Crown::ChangeHands(Cart* kart) {
    target_ = kart;
    IRaceHud* hud = IRaceHud::Instance();
    if (kart != nullptr && isPlayer(*kart)) {
        offset.y = playerHeightOffset;
        currentScaleMultiplier_ = playerScaleMultiplier;
        const CartManager* roster = CartManager::Instance();
        // The ranking is read at the change of hands, not at SetTarget. If the player has since
        // slipped to index 1, the cast yields null and nobody is sent to catch up.
        if (roster != nullptr && roster->activeCarts.size() > 1) {
            const Cart* second = roster->activeCarts[1].get();
            if (auto* runnerUp = second != nullptr
                                     ? dynamic_cast<OpponentCartController*>(second->cartController())
                                     : nullptr) {
                runnerUp->PlayerCatchup(true);
            }
        }
        if (hud != nullptr) {
            hud->OnLeadChanged(true);
        }
        return;
    }
    wasInEnemyPossession = true;
    offset.y = defaultHeightOffset;
    currentScaleMultiplier_ = 1.0f;
    if (hud != nullptr) {
        hud->OnLeadChanged(false);
    }
}

FrameTask Crown::Reassing() {
    float t = 0.0f;
    while (t < reassignDuration) {
        // Time advances before sampling, so the curve can be read past 1: with a duration of 0.5
        // and frames of 0.2, at 0.4, 0.8 and 1.2. A zero duration skips the loop and its division.
        t += time().frameSeconds();
        // The size factor is read each frame: it changes halfway, when the crown changes hands.
        node().setLocalScale(startScale_ * (currentScaleMultiplier_ * reassignScale(t / reassignDuration)));
        co_await nextFrame();
    }
    // Settles on the exact size, whatever the curve's last sample gave.
    node().setLocalScale(startScale_ * currentScaleMultiplier_);
}

void Crown::onAfterFrame() {
    if (const Cart* kart = target_.get(); kart != nullptr && kart->cartBase) {
        Vec3 at = kart->cartBase->node().position() + offset;
        const ABTestManager* ab = ABTestManager::Instance();
        if (ab != nullptr && ab->KartGrowth() && isPlayer(*kart) && kart->cartVisuals) {
            // The crown rises as the player's kart grows.
            at.y += (kart->cartVisuals->node().localScale().y - 1.0f) * 0.75f;
        }
        node().setPosition(at);
    }
    // The new turn multiplies from the left, which keeps the axis the world's up even if the crown
    // is tilted.
    node().setRotation(Quat::angleAxis(rotationSpeed * time().frameSeconds(), Vec3::up()) *
                       node().rotation());
}

} // namespace kr
