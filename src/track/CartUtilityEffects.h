#pragma once

#include "platform/scene/Ref.h"

#include <vector>

namespace kr {

class ParticleEffect;

// The effects a kart carries for the track objects it meets: every splash effect plays when it
// crosses a puddle, the destruction effects when the player bursts an obstacle. Null refs are
// skipped, so a kart built without an effect simply shows none.
struct CartUtilityEffects {
    std::vector<Ref<ParticleEffect>> waterSplashVFX;
    Ref<ParticleEffect> crateDestructionVFX;
    Ref<ParticleEffect> barrierDestructionVFX;
    Ref<ParticleEffect> barrelDestructionVFX;
    Ref<ParticleEffect> coneDestructionVFX;
};

} // namespace kr
