#pragma once

#include "core/ManagerInterface.h"

#include <string_view>

namespace kr {

// Plays the game's sounds by name. The audio manager implements it; a scene without one is silent.
class ISoundPlayer : public ManagerInterface<ISoundPlayer> {
public:
    virtual ~ISoundPlayer() = default;

    // delaySeconds -1 plays at once; pitch is passed as -1 by every caller (the clip's own pitch).
    virtual void Play(std::string_view name, float delaySeconds, float pitch) = 0;
};

// Plays a sound when the scene has an audio manager.
inline void PlaySound(std::string_view name, float delaySeconds = -1.0f, float pitch = -1.0f) {
    if (ISoundPlayer* sounds = ISoundPlayer::Instance()) {
        sounds->Play(name, delaySeconds, pitch);
    }
}

} // namespace kr
