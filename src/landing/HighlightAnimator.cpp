#include "landing/HighlightAnimator.h"

#include "platform/scene/Time.h"

namespace kr {

void HighlightAnimator::SetTrigger(int id) {
    if (id == triggerId) {
        triggerPending_ = true;
    }
}

void HighlightAnimator::onDisabled() {
    // A switched-off animator starts over from idle, so a pad shown again plays its whole state.
    inState_ = false;
    triggerPending_ = false;
    stateElapsed_ = 0.0f;
}

void HighlightAnimator::onFrame() {
    if (!inState_) {
        if (!triggerPending_) {
            return;
        }
        // The trigger is consumed by the transition; the state starts counting from this frame on.
        triggerPending_ = false;
        inState_ = true;
        stateElapsed_ = 0.0f;
        return;
    }
    stateElapsed_ += time().frameSeconds();
    if (stateElapsed_ >= stateSeconds) {
        leaveState();
    }
}

void HighlightAnimator::leaveState() {
    inState_ = false;
    for (const auto& behaviour : behaviours) {
        behaviour->OnStateExit(*this);
    }
}

} // namespace kr
