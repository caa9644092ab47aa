#pragma once

#include "platform/audio/AudioBackend.h"

#include <unordered_map>

namespace kr {

// No device: sources play in silence, on a clock that the service advances, so whether a clip is
// still playing comes out as on a device (clip length over pitch, loops for ever).
class NullAudioBackend : public AudioBackend {
public:
    SourceId createSource() override;
    void destroySource(SourceId id) override { sources_.erase(id); }
    void setClip(SourceId id, const std::shared_ptr<const SoundClip>& clip) override;
    void setVolume(SourceId /*id*/, float /*volume*/) override {}
    void setPitch(SourceId id, float pitch) override;
    void setLoop(SourceId id, bool loop) override;
    void play(SourceId id) override;
    void stop(SourceId id) override;
    bool isPlaying(SourceId id) const override;
    void setMasterVolume(float /*volume*/) override {}
    void pauseAll() override {}
    void resumeAll() override {}
    void advance(double seconds) override;

private:
    struct Source {
        double clipSeconds = 0.0; // at pitch 1
        double pitch = 1.0;
        double playedSeconds = 0.0; // into the clip, at pitch 1
        bool loop = false;
        bool playing = false;
    };
    std::unordered_map<SourceId, Source> sources_;
    SourceId next_ = 1;
};

} // namespace kr
