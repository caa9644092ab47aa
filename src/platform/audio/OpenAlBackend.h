#pragma once

#include "platform/audio/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace kr {

// Sound through OpenAL Soft: each source an AL source, each clip an AL buffer made on its first use
// (its first play, for a clip whose samples are not made yet).
// Opened either on the system's sound device, or as a loopback device that plays into memory only
// when asked to render (tests listen to it, a headless run records it to a file).
class OpenAlBackend : public AudioBackend {
public:
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    // The default output device; null with the reason in `error` when none can be opened.
    static std::unique_ptr<OpenAlBackend> openDevice(std::string& error);
    // Mono output at `sampleRate`, rendered on demand by render(). Float samples: OpenAL dithers
    // integer output, and a test that listens for silence would hear the dither.
    static std::unique_ptr<OpenAlBackend> openLoopback(int sampleRate, std::string& error);

    bool isLoopback() const { return loopback_; }
    int sampleRate() const { return sampleRate_; }
    // Loopback only: the next `frames` samples of the mix, full scale at 1.
    std::vector<float> render(int frames);

    SourceId createSource() override;
    void destroySource(SourceId id) override;
    void setClip(SourceId id, const std::shared_ptr<const SoundClip>& clip) override;
    void setVolume(SourceId id, float volume) override;
    void setPitch(SourceId id, float pitch) override;
    void setLoop(SourceId id, bool loop) override;
    void play(SourceId id) override;
    void stop(SourceId id) override;
    bool isPlaying(SourceId id) const override;
    void setMasterVolume(float volume) override;
    void pauseAll() override;
    void resumeAll() override;

private:
    OpenAlBackend(ALCdevice_struct* device, ALCcontext_struct* context, bool loopback, int sampleRate);
    void makeCurrent() const;
    unsigned bufferFor(const std::shared_ptr<const SoundClip>& clip);

    ALCdevice_struct* device_;
    ALCcontext_struct* context_;
    bool loopback_;
    int sampleRate_;
    // Buffers by clip; the clip is kept alive with its buffer, so its address is never reused.
    struct Buffer {
        std::shared_ptr<const SoundClip> clip;
        unsigned name = 0;
    };
    std::unordered_map<const SoundClip*, Buffer> buffers_;
    // Sources whose clip had no samples yet when it was set: its buffer is made at their first play.
    std::unordered_map<unsigned, std::shared_ptr<const SoundClip>> unmadeClips_;
    std::vector<unsigned> sources_;
    std::vector<unsigned> pausedSources_; // held by pauseAll, to be carried on by resumeAll
};

} // namespace kr
