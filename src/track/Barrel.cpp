/*
 * Hands the base class the kart's barrel effect to play.
 */
#include "track/Barrel.h"

#include "track/CartUtilityEffects.h"

namespace kr {

Ref<ParticleEffect> Barrel::burstEffect(CartUtilityEffects& effects) const {
    return effects.barrelDestructionVFX;
}

} // namespace kr
