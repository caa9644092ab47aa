#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kr {

class SoundClip;

// The game's sounds, synthesised in code and shared. Names are the ones the audio manager plays,
// plus "Engine" and "Thrusters" (the kart's two loops). An unknown name gives null.
//
// A clip is handed out at once with its length; its samples are made on first need (a play on a
// device, a recording), or ahead of it by prepareInBackground's worker.
class GameSounds {
public:
    static std::shared_ptr<const SoundClip> clip(std::string_view name);
    // The samples of the named sound, made now and not kept (empty for an unknown name).
    static std::vector<int16_t> synthesise(std::string_view name);
    // Starts a thread that makes every clip, those a race needs first first; a second call does
    // nothing. For a run that will hear its sounds.
    static void prepareInBackground();
};

} // namespace kr
