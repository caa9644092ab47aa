/*
 * Tallies the kart that enters, then launches its finish glide; colliders without a controller are
 * ignored.
 */
#include "track/FinishJumpTrigger.h"

#include "track/ITrackFollower.h"
#include "track/KartOfCollider.h"
#include "track/UtilityTally.h"

namespace kr {

void FinishJumpTrigger::onVolumeEnter(Collider& other) {
    if (ITrackFollower* controller = kart_of_collider::controller(other)) {
        UtilityTally::Touch(ETouchedUtility::FinishJump, controller->IsPlayer());
        controller->FinishJump();
    }
}

} // namespace kr
