/*
 * Selects the kart's barrier effect for the shared burst.
 */
#include "track/Barrier.h"

#include "track/CartUtilityEffects.h"

namespace kr {

Ref<ParticleEffect> Barrier::burstEffect(CartUtilityEffects& effects) const {
    return effects.barrierDestructionVFX;
}

} // namespace kr
