#pragma once

#include "platform/math/Curve.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class Cart;
class ParticleEffect;

// The speed lines in front of the camera: the faster the player's kart goes relative to its cruise
// speed, the more streaks the effect on this object emits.
class SpeedParticleController : public Component {
public:
    float RateOverTime = 0.0f; // particles per second, the current emission
    Curve RateOverVelocity;    // over |velocity| / cruise speed
    float RateOverVelocityMultiplier = 1.0f;
    Ref<Cart> cart; // the player's kart, handed over by the camera at PreGame

    void onBegin() override;
    void onPhysicsStep() override;
    void onFrame() override;

    // |velocity| / initialAcceleration, or 0 when that is not a number (a kart at rest with no
    // cruise speed yet).
    static float SpeedRatio(float speed, float initialAcceleration);

private:
    Ref<ParticleEffect> emission_;
};

} // namespace kr
