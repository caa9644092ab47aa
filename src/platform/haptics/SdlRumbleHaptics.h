#pragma once

#include "platform/haptics/HapticsBackend.h"

#include <memory>

struct _SDL_Haptic;
struct _SDL_GameController;

namespace kr {

// Pulses as short rumbles: on SDL's first haptic device with a rumble, or else on the first game
// controller that can rumble.
class SdlRumbleHaptics : public HapticsBackend {
public:
    ~SdlRumbleHaptics() override;
    SdlRumbleHaptics(const SdlRumbleHaptics&) = delete;
    SdlRumbleHaptics& operator=(const SdlRumbleHaptics&) = delete;

    // Null when nothing attached can rumble.
    static std::unique_ptr<SdlRumbleHaptics> open();

    void play(HapticPulse pulse) override;

private:
    SdlRumbleHaptics(_SDL_Haptic* haptic, _SDL_GameController* controller)
        : haptic_(haptic), controller_(controller) {}

    _SDL_Haptic* haptic_;
    _SDL_GameController* controller_;
};

} // namespace kr
