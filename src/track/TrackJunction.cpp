#include "track/TrackJunction.h"

#include "carts/CartController.h"
#include "carts/PlayerCartController.h"
#include "core/Helpers.h"
#include "opponents/OpponentCartController.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"

namespace kr {

CartController* TrackJunction::controllerOf(const Collider& collider) {
    return collider.object().getComponentInParent<CartController>();
}

void TrackJunction::onVolumeEnter(Collider& other) {
    CartController* controller = controllerOf(other);
    if (controller == nullptr) {
        return;
    }
    if (openJunction) {
        controller->OnLaneSwitchEnter(this);
    } else {
        controller->SetActiveTrackSpline(junctionTargetTrack.get());
    }
    if (auto* player = dynamic_cast<PlayerCartController*>(controller)) {
        if (openJunction) {
            player->laneSwitchPossible = true;
        } else {
            player->ForceUpdateTrackPosition();
        }
    }
}

void TrackJunction::onVolumeExit(Collider& other) {
    auto* player = dynamic_cast<PlayerCartController*>(controllerOf(other));
    if (player == nullptr || !openJunction) {
        return;
    }
    player->laneSwitchPossible = false;
    helpers::SuperInvoke(
        *this,
        [] {
            // HUD: UserInterfaceController::Instance()->ToggleLaneSwitchActive(false) plugs in here once
            // the race HUD exists.
        },
        kHideIndicatorDelaySeconds);
}

} // namespace kr
