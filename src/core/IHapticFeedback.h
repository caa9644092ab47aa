#pragma once

#include "core/ManagerInterface.h"

namespace kr {

// The feedback kinds the game asks the phone for.
enum class EHapticKind { LightImpact, MediumImpact, HeavyImpact, Selection };

// The device side of haptics: the haptics service implements it. Gameplay never calls it directly
// but through RequestHaptic, which honours the player's haptics switch.
class IHapticFeedback : public ManagerInterface<IHapticFeedback> {
public:
    virtual ~IHapticFeedback() = default;

    virtual void Play(EHapticKind kind) = 0;
};

// The haptics gate: nothing while the player has switched haptics off or no device is there.
void RequestHaptic(EHapticKind kind);

} // namespace kr
