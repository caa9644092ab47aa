#pragma once

#include <cstdint>
#include <memory>

namespace kr {

class SoundClip;

// What the audio service asks of a sound device. The service keeps the settings of every source
// itself; a backend only applies them. Source ids are the backend's own, 0 is never one.
class AudioBackend {
public:
    using SourceId = uint32_t;

    virtual ~AudioBackend() = default;

    virtual SourceId createSource() = 0;
    virtual void destroySource(SourceId id) = 0;
    virtual void setClip(SourceId id, const std::shared_ptr<const SoundClip>& clip) = 0;
    virtual void setVolume(SourceId id, float volume) = 0;
    virtual void setPitch(SourceId id, float pitch) = 0;
    virtual void setLoop(SourceId id, bool loop) = 0;
    // Plays the clip from its start (a playing source starts over).
    virtual void play(SourceId id) = 0;
    virtual void stop(SourceId id) = 0;
    virtual bool isPlaying(SourceId id) const = 0;
    virtual void setMasterVolume(float volume) = 0;
    // Holds every playing source where it is; resume carries them on from there.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // Audio time that passed while not paused. A device that plays in real time ignores it; a backend
    // without one runs its clips' clocks by it.
    virtual void advance(double /*seconds*/) {}
};

} // namespace kr
