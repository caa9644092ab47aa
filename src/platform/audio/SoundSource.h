#pragma once

#include "platform/audio/AudioService.h"
#include "platform/scene/Component.h"

#include <memory>

namespace kr {

class SoundClip;

// A sound on a scene object: a clip with its volume, pitch and looping, played now or after a
// delay. Set the fields before the object is created (a template's builder does) or through the
// setters afterwards; the source goes with its object.
class SoundSource : public Component {
public:
    std::shared_ptr<const SoundClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false; // starts as soon as the object is created

    void onCreate() override;
    void onDestroyed() override;

    void setClip(std::shared_ptr<const SoundClip> newClip);
    void setVolume(float newVolume);
    void setPitch(float newPitch);
    void setLoop(bool newLoop);

    void Play();
    void PlayDelayed(float delaySeconds);
    void Stop();
    bool isPlaying() const;

    // The service's source, 0 before onCreate; tests read its state through the service.
    AudioService::SourceId sourceId() const { return id_; }

private:
    // The service's source with this component's settings, made on first need.
    AudioService* ensureSource();

    AudioService* service_ = nullptr;
    AudioService::SourceId id_ = 0;
};

} // namespace kr
