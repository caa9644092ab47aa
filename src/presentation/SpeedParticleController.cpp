/*
 * Samples the kart's speed in the physics step, turns it into an emission rate through a curve,
 * and hands that rate to the particle effect in the frame step. RateOverTime links the two, so a
 * frame without a physics step reuses the last rate.
 */
#include "presentation/SpeedParticleController.h"

#include "carts/Cart.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"

#include <cmath>

namespace kr {

void SpeedParticleController::onBegin() {
    emission_ = Ref<ParticleEffect>(object().getComponent<ParticleEffect>());
}

float SpeedParticleController::SpeedRatio(float speed, float initialAcceleration) {
    // A speed of 30 over 20 gives 1.5, while 0 / 0 is NaN and must not reach the curve.
    const float ratio = speed / initialAcceleration;
    return std::isnan(ratio) ? 0.0f : ratio;
}

void SpeedParticleController::onPhysicsStep() {
    const Cart* kart = cart.get();
    if (kart == nullptr) {
        return;
    }
    const PhysicsBody* body = kart->body.get();
    const float speed = body != nullptr ? body->velocity().length() : 0.0f;
    RateOverTime =
        RateOverVelocity.evaluate(SpeedRatio(speed, kart->initialAcceleration)) * RateOverVelocityMultiplier;
}

void SpeedParticleController::onFrame() {
    if (ParticleEffect* effect = emission_.get()) {
        effect->editSettings().ratePerSecond = RateOverTime;
    }
}

} // namespace kr
