/*
 * Keeps a table of sources by id and works out from arithmetic alone whether each is still
 * playing. play() arms a source at its start, and advance() moves it through its clip until the
 * clip's length is reached, unless stop() ends it first. An id that is not in the table changes
 * nothing and reads as not playing.
 */
#include "platform/audio/NullAudioBackend.h"

#include "platform/audio/SoundClip.h"

namespace kr {

AudioBackend::SourceId NullAudioBackend::createSource() {
    const SourceId id = next_++;
    sources_[id] = Source{};
    return id;
}

void NullAudioBackend::setClip(SourceId id, const std::shared_ptr<const SoundClip>& clip) {
    if (auto it = sources_.find(id); it != sources_.end()) {
        it->second.clipSeconds = clip ? clip->lengthSeconds() : 0.0;
    }
}

void NullAudioBackend::setPitch(SourceId id, float pitch) {
    if (auto it = sources_.find(id); it != sources_.end()) {
        it->second.pitch = pitch;
    }
}

void NullAudioBackend::setLoop(SourceId id, bool loop) {
    if (auto it = sources_.find(id); it != sources_.end()) {
        it->second.loop = loop;
    }
}

void NullAudioBackend::play(SourceId id) {
    if (auto it = sources_.find(id); it != sources_.end()) {
        // Without a clip, or with an empty one, the length is 0 and the source does not start.
        it->second.playing = it->second.clipSeconds > 0.0;
        it->second.playedSeconds = 0.0;
    }
}

void NullAudioBackend::stop(SourceId id) {
    if (auto it = sources_.find(id); it != sources_.end()) {
        it->second.playing = false;
    }
}

bool NullAudioBackend::isPlaying(SourceId id) const {
    const auto it = sources_.find(id);
    return it != sources_.end() && it->second.playing;
}

void NullAudioBackend::advance(double seconds) {
    for (auto& [id, source] : sources_) {
        if (!source.playing || source.loop) {
            continue;
        }
        // At pitch 2 a 3-second clip ends after 1.5 seconds of advance, since 1.5 * 2 = 3.
        source.playedSeconds += seconds * source.pitch;
        if (source.playedSeconds >= source.clipSeconds) {
            source.playing = false;
        }
    }
}

} // namespace kr
