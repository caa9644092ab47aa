#include "presentation/AudioManager.h"

#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundSource.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

namespace kr {

void AudioManager::onCreate() {
    for (Sound& record : sounds) {
        if (!record.allowStacking) {
            AddSoundSource(record, true);
        }
    }
}

SoundSource* AudioManager::AddSoundSource(Sound& s, bool assignSource) {
    // The engine has no removal of single components: a temporary source lives on an object of its
    // own under the manager, destroyed when its play is over.
    SceneObject& owner = assignSource ? object() : scene().createObject(s.name, &node());
    SoundSource& source = owner.addComponent<SoundSource>();
    source.setClip(s.clip);
    source.setVolume(s.volume);
    source.setPitch(s.pitch);
    source.setLoop(s.loop);
    if (assignSource) {
        s.source = Ref<SoundSource>(&source);
    }
    if (s.playOnAwake) {
        source.Play();
    }
    return &source;
}

Sound* AudioManager::find(std::string_view name) {
    for (Sound& record : sounds) {
        if (record.name == name) {
            return &record;
        }
    }
    return nullptr;
}

void AudioManager::Play(std::string_view name, float delaySeconds, float /*pitch*/) {
    Sound* record = find(name);
    if (record == nullptr) {
        return;
    }
    ++playCounts_[record->name];
    if (record->allowStacking) {
        playStacking(*record, delaySeconds);
        return;
    }
    SoundSource* source = record->source.get();
    if (source == nullptr) {
        return;
    }
    if (record->pitchVariable) {
        source->setPitch(record->pitch +
                         pitchRandom_.range(record->pitchVariability.x, record->pitchVariability.y));
    }
    source->PlayDelayed(delaySeconds == -1.0f ? 0.0f : delaySeconds);
}

void AudioManager::playStacking(Sound& record, float delaySeconds) {
    SoundSource* source = AddSoundSource(record, false);
    if (record.name == "Coin") {
        const auto now = static_cast<float>(time().gameSeconds());
        if (now >= coinStackResetTime) {
            coinStackCount = 0;
        }
        source->setPitch(source->pitch + coinPitchIncrease * static_cast<float>(coinStackCount));
        ++coinStackCount;
        coinStackResetTime = now + coinPitchResetDelay;
    }
    const float delay = delaySeconds == -1.0f ? 0.0f : delaySeconds;
    source->PlayDelayed(delay);
    const float length = record.clip ? record.clip->lengthSeconds() : 0.0f;
    startTask(ReleaseWhenDone(Ref<SoundSource>(source), delay + length));
}

FrameTask AudioManager::ReleaseWhenDone(Ref<SoundSource> source, float seconds) {
    co_await kr::seconds(seconds);
    // The delay runs in audio time and this wait in game time, a frame apart at worst: a play that
    // started a frame late is still let finish.
    while (source && source->isPlaying()) {
        co_await nextFrame();
    }
    if (SoundSource* done = source.get()) {
        done->object().destroy();
    }
}

} // namespace kr
