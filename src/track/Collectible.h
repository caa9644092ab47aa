#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class Collider;
class ParticleEffect;

// A bigger coin pick-up on the ground or in the finish glide's air. The trigger relay of its pick-up
// volume calls OnCollectibleTriggered; it pays once and then disables itself.
class Collectible : public Component {
public:
    static constexpr float kHudCoinsShown = 5.0f; // coins that fly to the counter, whatever it pays

    Ref<ParticleEffect> idleVFX;
    Ref<ParticleEffect> triggerVFX;
    int coinAmount = 0;
    bool isFinish = false; // paid into the air coins that the landing multiplies

    void OnCollectibleTriggered(Collider& collider);
};

} // namespace kr
