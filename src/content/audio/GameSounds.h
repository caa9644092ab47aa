#pragma once

#include <memory>
#include <string_view>

namespace kr {

class SoundClip;

// The game's sounds, synthesised the first time they are asked for and shared from then on. Names
// are the ones the audio manager plays, plus "Engine" and "Thrusters" (the kart's two loops). An
// unknown name gives null.
class GameSounds {
public:
    static std::shared_ptr<const SoundClip> clip(std::string_view name);
};

} // namespace kr
