/*
 * Specialises the bursting obstacle by its choice of effect alone.
 */
#pragma once

#include "track/BurstingObstacle.h"

namespace kr {

class Crate : public BurstingObstacle {
protected:
    Ref<ParticleEffect> burstEffect(CartUtilityEffects& effects) const override;
};

} // namespace kr
