/*
 * Resolves each collider to a kart controller and ignores those without one. On entry the follower
 * is told first, and the calls meant for a lane switch taker come second. On exit only a lane
 * switch taker at an open junction is handled.
 */
#include "track/TrackJunction.h"

#include "core/Helpers.h"
#include "core/IRaceHud.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "track/ILaneSwitchTaker.h"
#include "track/ITrackFollower.h"

namespace kr {

ITrackFollower* TrackJunction::controllerOf(const Collider& collider) {
    return collider.object().getComponentInParent<ITrackFollower>();
}

void TrackJunction::onVolumeEnter(Collider& other) {
    ITrackFollower* controller = controllerOf(other);
    if (controller == nullptr) {
        return;
    }
    if (openJunction) {
        controller->OnLaneSwitchEnter(this);
    } else {
        controller->SetActiveTrackSpline(junctionTargetTrack.get());
    }
    if (auto* player = dynamic_cast<ILaneSwitchTaker*>(controller)) {
        if (openJunction) {
            player->SetLaneSwitchPossible(true);
        } else {
            // Runs after SetActiveTrackSpline, so the update already sees the branch as the active
            // track.
            player->ForceUpdateTrackPosition();
        }
    }
}

void TrackJunction::onVolumeExit(Collider& other) {
    auto* player = dynamic_cast<ILaneSwitchTaker*>(controllerOf(other));
    if (player == nullptr || !openJunction) {
        return;
    }
    player->SetLaneSwitchPossible(false);
    // The switch window closes at once, but the indicator stays 0.3 seconds longer. The HUD is
    // looked up when the delay ends, since it may be gone by then.
    helpers::SuperInvoke(
        *this,
        [] {
            if (IRaceHud* hud = IRaceHud::Instance()) {
                hud->ToggleLaneSwitchActive(false);
            }
        },
        kHideIndicatorDelaySeconds);
}

} // namespace kr
