#pragma once

#include "platform/core/CallbackList.h"
#include "platform/scene/Component.h"

namespace kr {

class ICartBody;

// A trigger volume on the track that boosts a kart, or slows it when isSlow, and then tells its
// listeners (the obstacle's presentation and removal) which kart crossed it.
class BoostPad : public Component {
public:
    static constexpr float kSlowStrengthFactor = 1.5f; // slowing pads hit harder than authored

    bool isSlow = false;
    // Read by slowing pads only: boosts use the kart's own strength and duration. A slowing pad
    // slows only when its strength is authored negative.
    float boostStrength = 0.0f;
    float boostDuration = 0.0f; // seconds
    CallbackList<ICartBody&> OnTrigger;

    void onVolumeEnter(Collider& other) override { Boost(other); }
    void Boost(const Collider& other);
};

} // namespace kr
