#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class ICartBody;
class ParticleEffect;
struct CartUtilityEffects;

// An obstacle that bursts under the player's kart: it plays its effect on the kart and removes its
// own object. It listens to the nearest pad on its object or an ancestor, so a crate (pad on the same
// object) goes with its pad, while a barrier or barrel on a child of the pad leaves the pad slowing
// karts. Opponents are slowed by the pad but leave the obstacle standing. No sound, no mission.
class BurstingObstacle : public Component {
public:
    void onBegin() override;
    void Burst(ICartBody& cart);

protected:
    virtual Ref<ParticleEffect> burstEffect(CartUtilityEffects& effects) const = 0;

private:
    bool subscribed_ = false; // the pad's list cannot drop one listener, so this one stops listening
};

} // namespace kr
