#pragma once

#include "core/IHapticFeedback.h"
#include "platform/scene/Component.h"

namespace kr {

// The race scene's way to the phone's haptics: the gate (RequestHaptic) hands it the kinds the
// player allows, and it passes them to the engine's haptics service.
class HapticFeedback : public Component, public IHapticFeedback {
public:
    void Play(EHapticKind kind) override;
};

} // namespace kr
