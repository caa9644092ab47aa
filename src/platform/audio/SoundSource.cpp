/*
 * Ties a component to one source of the audio service. The public fields hold the settings:
 * ensureSource() copies them to the source when it makes it, and from then on each setter stores
 * its field and passes the value on. Stop() and isPlaying() do not make a source, while playing
 * does.
 */
#include "platform/audio/SoundSource.h"

#include "platform/audio/SoundClip.h"
#include "platform/scene/Engine.h"

namespace kr {

void SoundSource::onCreate() {
    ensureSource();
    if (playOnAwake) {
        Play();
    }
}

void SoundSource::onDestroyed() {
    // Clearing both members afterwards makes a second call harmless and leaves the setters storing
    // their fields only.
    if (service_ != nullptr && id_ != 0) {
        service_->destroySource(id_);
    }
    id_ = 0;
    service_ = nullptr;
}

AudioService* SoundSource::ensureSource() {
    // Runs its body once per source, whether onCreate() or an earlier play comes first.
    if (service_ == nullptr) {
        service_ = &AudioService::of(engine());
        id_ = service_->createSource();
        service_->setClip(id_, clip);
        service_->setVolume(id_, volume);
        service_->setPitch(id_, pitch);
        service_->setLoop(id_, loop);
    }
    return service_;
}

void SoundSource::setClip(std::shared_ptr<const SoundClip> newClip) {
    clip = std::move(newClip);
    // Before the source exists the field alone is enough, as ensureSource() reads it later.
    if (service_ != nullptr) {
        service_->setClip(id_, clip);
    }
}

void SoundSource::setVolume(float newVolume) {
    volume = newVolume;
    if (service_ != nullptr) {
        service_->setVolume(id_, volume);
    }
}

void SoundSource::setPitch(float newPitch) {
    pitch = newPitch;
    if (service_ != nullptr) {
        service_->setPitch(id_, pitch);
    }
}

void SoundSource::setLoop(bool newLoop) {
    loop = newLoop;
    if (service_ != nullptr) {
        service_->setLoop(id_, loop);
    }
}

void SoundSource::Play() {
    PlayDelayed(0.0f);
}

void SoundSource::PlayDelayed(float delaySeconds) {
    ensureSource()->play(id_, delaySeconds);
}

void SoundSource::Stop() {
    if (service_ != nullptr) {
        service_->stop(id_);
    }
}

bool SoundSource::isPlaying() const {
    return service_ != nullptr && service_->isPlaying(id_);
}

} // namespace kr
