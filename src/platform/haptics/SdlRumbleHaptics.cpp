/*
 * Plays pulses as timed rumbles through SDL. Opening tries the haptic devices first and then the
 * game controllers, and the object it returns holds exactly one of the two handles, which decides
 * the path taken in play and in the destructor. Each successful open is paired with one subsystem
 * shutdown.
 */
#include "platform/haptics/SdlRumbleHaptics.h"

#include <SDL.h>

namespace kr {
namespace {

struct Rumble {
    float strength; // 0..1
    Uint32 milliseconds;
};

// Short and light for a tick, long and strong for a knock-out: a phone's impact kinds as rumbles.
Rumble rumbleOf(HapticPulse pulse) {
    switch (pulse) {
    case HapticPulse::Selection:
        return {0.15f, 12};
    case HapticPulse::Light:
        return {0.3f, 20};
    case HapticPulse::Medium:
        return {0.55f, 35};
    case HapticPulse::Heavy:
        return {0.9f, 60};
    }
    return {0.0f, 0};
}

} // namespace

std::unique_ptr<SdlRumbleHaptics> SdlRumbleHaptics::open() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
        return nullptr;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        if (SDL_Haptic* haptic = SDL_HapticOpen(i)) {
            if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
                return std::unique_ptr<SdlRumbleHaptics>(new SdlRumbleHaptics(haptic, nullptr));
            }
            // This device opened but cannot rumble, so its handle is closed before the next is
            // tried.
            SDL_HapticClose(haptic);
        }
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i) == SDL_TRUE) {
            if (SDL_GameController* controller = SDL_GameControllerOpen(i)) {
                if (SDL_GameControllerHasRumble(controller) == SDL_TRUE) {
                    return std::unique_ptr<SdlRumbleHaptics>(new SdlRumbleHaptics(nullptr, controller));
                }
                SDL_GameControllerClose(controller);
            }
        }
    }
    // No object exists to do this in its destructor, so the failed search releases the subsystems
    // itself.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
    return nullptr;
}

SdlRumbleHaptics::~SdlRumbleHaptics() {
    if (haptic_ != nullptr) {
        SDL_HapticClose(haptic_);
    }
    if (controller_ != nullptr) {
        SDL_GameControllerClose(controller_);
    }
    // SDL counts subsystem initialisations, so this gives back only this object's share. It comes
    // after the handles are closed, as they belong to these subsystems.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

void SdlRumbleHaptics::play(HapticPulse pulse) {
    const Rumble rumble = rumbleOf(pulse);
    if (haptic_ != nullptr) {
        SDL_HapticRumblePlay(haptic_, rumble.strength, rumble.milliseconds);
    } else if (controller_ != nullptr) {
        // SDL takes motor strength as 0 to 65535: Medium's 0.55 becomes 36044, sent to both
        // motors.
        const auto motor = static_cast<Uint16>(rumble.strength * 65535.0f);
        SDL_GameControllerRumble(controller_, motor, motor, rumble.milliseconds);
    }
}

} // namespace kr
