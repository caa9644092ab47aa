/*
 * Switches off the animator's whole scene object when the state exits.
 */
#include "landing/OnLandingPad.h"

#include "platform/scene/SceneObject.h"

namespace kr {

void OnLandingPad::OnStateExit(HighlightAnimator& animator) {
    animator.object().setActive(false);
}

} // namespace kr
