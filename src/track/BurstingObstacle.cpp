/*
 * Subscribes to the nearest pad at start and bursts when that pad reports the player's kart.
 * Without a pad the obstacle never reacts.
 */
#include "track/BurstingObstacle.h"

#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "track/BoostPad.h"
#include "track/ICartBody.h"
#include "track/KartOfCollider.h"

namespace kr {

void BurstingObstacle::onBegin() {
    BoostPad* pad = object().getComponentInParent<BoostPad>();
    if (pad == nullptr) {
        return;
    }
    subscribed_ = true;
    Ref<BurstingObstacle> self(this);
    pad->OnTrigger.add([self](ICartBody& cart) {
        // The pad can outlive this obstacle and keeps the callback, hence the Ref and its null
        // check.
        if (BurstingObstacle* obstacle = self.get(); obstacle != nullptr && obstacle->subscribed_) {
            obstacle->Burst(cart);
        }
    });
}

void BurstingObstacle::Burst(ICartBody& cart) {
    if (!kart_of_collider::isPlayer(cart.TrackFollower())) {
        return;
    }
    if (ParticleEffect* effect = burstEffect(cart.UtilityEffects()).get()) {
        effect->play();
    }
    // Cleared first, so a later trigger cannot burst it again.
    subscribed_ = false;
    object().destroy();
}

} // namespace kr
