/*
 * Leaves all burst behaviour to its base except the effect.
 */
#pragma once

#include "track/BurstingObstacle.h"

namespace kr {

class Barrier : public BurstingObstacle {
protected:
    Ref<ParticleEffect> burstEffect(CartUtilityEffects& effects) const override;
};

} // namespace kr
