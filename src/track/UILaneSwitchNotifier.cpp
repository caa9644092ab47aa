/*
 * Switches the HUD's lane indicator on and sets its arrow when a lane switch taker enters the
 * volume, leaving the switching off to TrackJunction's exit.
 */
#include "track/UILaneSwitchNotifier.h"

#include "core/IRaceHud.h"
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
    // Tried again on entry in case onCreate found no junction; if there is still none, the HUD is
    // left alone.
    if (!trackJunction) {
        trackJunction = object().getComponentInParent<TrackJunction>();
    }
    if (trackJunction == nullptr || other.object().getComponentInParent<ILaneSwitchTaker>() == nullptr) {
        return;
    }
    if (IRaceHud* hud = IRaceHud::Instance()) {
        hud->ToggleLaneSwitchActive(true);
        hud->SetLaneTurn(indicatorShowsLeft());
    }
}

} // namespace kr
