#pragma once

#include "platform/scene/Component.h"

namespace kr {

// The volume at the lip of the finish ramp: every kart, player and opponents, leaves here for its
// finish glide.
class FinishJumpTrigger : public Component {
public:
    void onVolumeEnter(Collider& other) override;
};

} // namespace kr
