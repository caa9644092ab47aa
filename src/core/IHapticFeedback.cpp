/*
 * Passes a haptic request on to the device; without a GameState to hold the player's switch,
 * nothing plays.
 */
#include "core/IHapticFeedback.h"

#include "core/GameState.h"

namespace kr {

void RequestHaptic(EHapticKind kind) {
    const GameState* state = GameState::Instance();
    if (state == nullptr || !state->hapticsEnabled) {
        return;
    }
    if (IHapticFeedback* device = IHapticFeedback::Instance()) {
        device->Play(kind);
    }
}

} // namespace kr
