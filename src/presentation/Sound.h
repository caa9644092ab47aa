#pragma once

#include "platform/math/Vec2.h"
#include "platform/scene/Ref.h"

#include <memory>
#include <string>

namespace kr {

class SoundClip;
class SoundSource;

// One record of the audio manager's authored sound table.
struct Sound {
    std::string name; // played by this name, exact and case-sensitive
    std::shared_ptr<const SoundClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool pitchVariable = false;
    Vec2 pitchVariability;      // (min, max) of the random offset added to pitch on each play
    bool allowStacking = false; // every play gets its own temporary source, so plays overlap
    bool loop = false;
    bool playOnAwake = false;
    Ref<SoundSource> source; // run-time: the record's own source (records without stacking)
};

} // namespace kr
