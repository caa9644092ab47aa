#pragma once

#include "landing/HighlightAnimator.h"

namespace kr {

// On the highlight's state: the highlight disappears when its animation ends.
class OnLandingPad : public AnimatorStateBehaviour {
public:
    void OnStateExit(HighlightAnimator& animator) override;
};

} // namespace kr
