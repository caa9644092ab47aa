/*
 * Answers the boost pad on its own object: onBegin adds a listener to the pad's trigger list, and
 * while subscribed_ holds, each notice goes to Trigger. Trigger ignores opponents, plays an effect
 * and a sound chosen by type, then removes the object if it is destructible. The particle effects
 * are taken from the cart, not from this object, so they do not depend on it staying. Without a
 * pad the component stays idle.
 */
#include "track/RacingUtilitySlow.h"

#include "core/ISoundPlayer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "track/BoostPad.h"
#include "track/CartUtilityEffects.h"
#include "track/ICartBody.h"
#include "track/KartOfCollider.h"

namespace kr {
namespace {

void play(const Ref<ParticleEffect>& effect) {
    if (ParticleEffect* e = effect.get()) {
        e->play();
    }
}

// Every burst gets the full count, so a count of 3 on an effect with two bursts asks for 6
// particles. An effect with no bursts is given one to carry the count.
void setBurstCount(ParticleEffect& effect, int count) {
    std::vector<ParticleBurst>& bursts = effect.editSettings().bursts;
    if (bursts.empty()) {
        bursts.push_back(ParticleBurst{0.0f, count});
    }
    for (ParticleBurst& burst : bursts) {
        burst.count = count;
    }
}

} // namespace

void RacingUtilitySlow::onBegin() {
    BoostPad* pad = object().getComponent<BoostPad>();
    if (pad == nullptr) {
        return;
    }
    pad_ = Ref<BoostPad>(pad);
    subscribed_ = true;
    Ref<RacingUtilitySlow> self(this);
    pad->OnTrigger.add([self](ICartBody& cart) {
        if (RacingUtilitySlow* slow = self.get(); slow != nullptr && slow->subscribed_) {
            slow->Trigger(cart);
        }
    });
}

void RacingUtilitySlow::Trigger(ICartBody& cart) {
    if (!kart_of_collider::isPlayer(cart.TrackFollower())) {
        return;
    }
    CartUtilityEffects& effects = cart.UtilityEffects();
    switch (type) {
    case RacingUtilitySlowType::Puddle:
        for (const Ref<ParticleEffect>& splash : effects.waterSplashVFX) {
            play(splash);
        }
        PlaySound("Water");
        break;
    case RacingUtilitySlowType::Crate:
        play(effects.crateDestructionVFX);
        PlaySound("Wood");
        break;
    case RacingUtilitySlowType::Barrier:
        play(effects.barrierDestructionVFX);
        PlaySound("Wood");
        break;
    case RacingUtilitySlowType::Barrel:
        play(effects.barrelDestructionVFX);
        PlaySound("Explosion");
        break;
    case RacingUtilitySlowType::Cone:
        if (ParticleEffect* cone = effects.coneDestructionVFX.get()) {
            setBurstCount(*cone, utilityInstances);
            cone->play();
        }
        PlaySound("Hit");
        break;
    }
    if (isDestructable) {
        // Cleared before the destroy call, so a further notice from the pad is ignored even if the
        // object lingers.
        subscribed_ = false;
        object().destroy();
    }
}

} // namespace kr
