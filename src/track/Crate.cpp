/*
 * Gives the shared burst code the kart's crate effect.
 */
#include "track/Crate.h"

#include "track/CartUtilityEffects.h"

namespace kr {

Ref<ParticleEffect> Crate::burstEffect(CartUtilityEffects& effects) const {
    return effects.crateDestructionVFX;
}

} // namespace kr
