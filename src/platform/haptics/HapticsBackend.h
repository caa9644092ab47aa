#pragma once

#include "platform/haptics/HapticPulse.h"

namespace kr {

// A device that can be felt.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void play(HapticPulse pulse) = 0;
};

} // namespace kr
