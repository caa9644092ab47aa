/*
 * A bursting obstacle that supplies only its own effect.
 */
#pragma once

#include "track/BurstingObstacle.h"

namespace kr {

class Barrel : public BurstingObstacle {
protected:
    Ref<ParticleEffect> burstEffect(CartUtilityEffects& effects) const override;
};

} // namespace kr
