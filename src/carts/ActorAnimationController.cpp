#include "carts/ActorAnimationController.h"

#include "carts/PlayerCartController.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Time.h"

namespace kr {

void ActorAnimationController::onFrame() {
    const PlayerCartController* player = playerCartController.get();
    StateAnimator* pose = animator.get();
    if (player == nullptr || pose == nullptr) {
        return;
    }
    // A glider rolls the other way from the road's lateral error, and by degrees rather than units.
    const float v =
        player->isGliding ? -0.2f * player->currentGlidingSteering : player->currentSteeringVelocity;
    actorTilt = mathf::lerp(actorTilt, v / tiltStrength, actorTiltSmoothing * time().frameSeconds());
    pose->setFloat(kSteering, actorTilt);
}

} // namespace kr
