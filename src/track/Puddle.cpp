/*
 * Hooks into the BoostPad on the same object, so that a kart reported by the pad's trigger has its
 * own water splash effects played.
 */
#include "track/Puddle.h"

#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "track/BoostPad.h"
#include "track/CartUtilityEffects.h"
#include "track/ICartBody.h"

namespace kr {

void Puddle::onBegin() {
    BoostPad* pad = object().getComponent<BoostPad>();
    if (pad == nullptr) {
        return;
    }
    // The handler stays in the pad's event, so it checks a Ref rather than keeping a bare pointer.
    Ref<Puddle> self(this);
    pad->OnTrigger.add([self](ICartBody& cart) {
        if (Puddle* puddle = self.get()) {
            puddle->Splash(cart);
        }
    });
}

void Puddle::Splash(ICartBody& cart) {
    for (const Ref<ParticleEffect>& splash : cart.UtilityEffects().waterSplashVFX) {
        if (ParticleEffect* effect = splash.get()) {
            effect->play();
        }
    }
}

} // namespace kr
