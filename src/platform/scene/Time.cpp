/*
 * Sets the physics step length, asserting first that it is above zero.
 */
#include "platform/scene/Time.h"

#include "platform/core/Assert.h"

namespace kr {

void Time::setPhysicsStepSeconds(float seconds) {
    KR_ASSERT(seconds > 0.0f, "the physics step must be positive");
    physicsStepSeconds_ = seconds;
}

} // namespace kr
