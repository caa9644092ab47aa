#pragma once

#include "platform/scene/Component.h"

namespace kr {

class UiRect;

// The Claim button of a mission card and the sparkle drawn with it: they show and hide together.
class ClaimButton : public Component {
public:
    UiRect* button = nullptr;           // the button's own rect
    UiRect* m_ClaimParticles = nullptr; // the decoration around it

    void Activate(bool complete);
};

} // namespace kr
