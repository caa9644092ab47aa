#include "track/UILaneSwitchNotifier.h"

#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "track/ILaneSwitchTaker.h"
#include "track/TrackJunction.h"

namespace kr {

void UILaneSwitchNotifier::onCreate() {
    if (!trackJunction) {
        trackJunction = object().getComponentInParent<TrackJunction>();
    }
}

bool UILaneSwitchNotifier::indicatorShowsLeft() const {
    const TrackJunction* junction = trackJunction.get();
    return junction != nullptr && !junction->leftTurn;
}

void UILaneSwitchNotifier::onVolumeEnter(Collider& other) {
    if (!trackJunction) {
        trackJunction = object().getComponentInParent<TrackJunction>();
    }
    if (trackJunction == nullptr || other.object().getComponentInParent<ILaneSwitchTaker>() == nullptr) {
        return;
    }
    // HUD: UserInterfaceController::Instance()->ToggleLaneSwitchActive(true) and
    // SetLaneTurn(indicatorShowsLeft()) plug in here once the race HUD exists.
}

} // namespace kr
