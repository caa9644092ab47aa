/*
 * Turns the blades each frame and sends any kart entering the volume into a glide, after counting
 * it for the mission and the tally. The two halves share no state, so a fan without blades still
 * works.
 */
#include "track/Fan.h"

#include "core/IMissionCounter.h"
#include "platform/math/Quat.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "track/ITrackFollower.h"
#include "track/KartOfCollider.h"
#include "track/UtilityTally.h"

namespace kr {

void Fan::onFrame() {
    if (SceneObject* blades = spinTarget.get()) {
        SceneNode& n = blades->node();
        // Multiplying on the right turns the blades about their own up axis, even when tilted.
        n.setLocalRotation(n.localRotation() *
                           Quat::angleAxis(spinSpeed * time().frameSeconds(), Vec3::up()));
    }
}

void Fan::onVolumeEnter(Collider& other) {
    ITrackFollower* controller = kart_of_collider::controllerFromOwnNode(other);
    if (controller == nullptr) {
        return;
    }
    // Every kart counts: the mission is about fans used, not about who used them.
    CountMission(EMissionType::WINDTURBINE, 1.0f);
    UtilityTally::Touch(ETouchedUtility::Fan, controller->IsPlayer());
    controller->Glide(false);
}

} // namespace kr
