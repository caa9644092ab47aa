#pragma once

#include "platform/anim/StateAnimator.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class PlayerCartController;

// The player's driver leans into the steering: the animator's "steering" parameter follows the
// kart's lateral error on the road, or the glider's roll in the air, smoothed.
class ActorAnimationController : public Component {
public:
    static constexpr int kSteering = StateAnimator::ParameterId("steering");

    Ref<PlayerCartController> playerCartController;
    Ref<StateAnimator> animator;
    float actorTilt = 0.0f;          // the smoothed lean the animator gets
    float actorTiltSmoothing = 0.0f; // per second
    float tiltStrength = 1.0f;       // steering (world units of lateral error) for a full lean

    void onFrame() override;
};

} // namespace kr
