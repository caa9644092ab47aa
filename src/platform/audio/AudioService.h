#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/scene/EngineService.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kr {

class Engine;
class SoundClip;

// The engine's sound: every source with its settings, the master volume, plays after a delay and
// the pause, over one backend (a device, a loopback device, or none). The service keeps each
// source's settings and a log of the plays that started, whatever the backend, so a headless run
// and its tests can read what was heard: which clip, at what pitch and volume, when.
//
// Time here is audio time: real seconds that pass while the sound is not paused. Delays count it;
// a slowed game does not slow its sounds' delays, and the pause holds them.
class AudioService : public EngineService {
public:
    using SourceId = uint32_t; // the service's own; 0 is none

    struct SourceState {
        std::shared_ptr<const SoundClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        double startedAtSeconds = -1.0; // audio time of the last start, -1 before any
        bool pendingStart = false;      // played with a delay that has not run out
        double startAtSeconds = 0.0;    // audio time the pending start is due
        AudioBackend::SourceId backendId = 0;
    };

    struct PlayRecord {
        std::string clip;
        float pitch = 1.0f;
        float volume = 1.0f;
        double startSeconds = 0.0; // audio time
    };

    AudioService();
    ~AudioService() override;

    // The engine's service, made (without a device) on first use.
    static AudioService& of(Engine& engine);

    // The system's sound device in place of the silent backend. Without one the game goes on
    // silently, with one log line; false then.
    bool openDevice();
    // Replaces the backend; the sources made so far are made again on the new one, stopped.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    SourceId createSource();
    void destroySource(SourceId id);
    void setClip(SourceId id, std::shared_ptr<const SoundClip> clip);
    void setVolume(SourceId id, float volume);
    void setPitch(SourceId id, float pitch);
    void setLoop(SourceId id, bool loop);
    // From the clip's start, now (delay 0 or less) or after `delaySeconds` of audio time. A second
    // play of the same source replaces the first.
    void play(SourceId id, float delaySeconds = 0.0f);
    void stop(SourceId id);
    // A play waiting for its delay counts as playing.
    bool isPlaying(SourceId id) const;
    const SourceState* state(SourceId id) const;
    size_t sourceCount() const { return sources_.size(); }

    void setMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }

    // Silence that holds every sound where it is; resume carries on from there.
    void pause();
    void resume();
    bool paused() const { return paused_; }

    double clockSeconds() const { return clockSeconds_; }
    // The plays that started, oldest first; a long run keeps the most recent ones.
    const std::vector<PlayRecord>& plays() const { return plays_; }

    // Advances audio time by the frame's real length and starts the plays that are due.
    void onTweenPhase(float scaledSeconds, float realSeconds) override;
    // Moves audio time on without a frame (a loopback recording between frames, tests).
    void advance(double seconds);

private:
    void start(SourceState& source);
    SourceState* find(SourceId id);

    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<SourceId, SourceState> sources_;
    SourceId nextId_ = 1;
    float masterVolume_ = 1.0f;
    bool paused_ = false;
    double clockSeconds_ = 0.0;
    std::vector<PlayRecord> plays_;
};

} // namespace kr
