/*
 * Keeps the settings of every sound source and passes them on to a replaceable backend. Each
 * setter stores the value first and forwards it only if the source has a backend id, which is what
 * lets setBackend rebuild all sources on a new device. A play either starts at once or waits as a
 * pending start until advance has moved the audio clock far enough. Pausing stops that clock, and
 * with it the waiting plays.
 */
#include "platform/audio/AudioService.h"

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

#include <algorithm>

namespace kr {
namespace {

// Dropping half at once means the costly erase at the front comes once in 4096 plays instead of at
// each one past the limit.
constexpr size_t kPlayLogLimit = 8192; // plays kept; a long session drops the older half at the limit

} // namespace

// backend_ is set from the start and setBackend swaps null for a silent backend, so the other
// methods call it without a null check.
AudioService::AudioService() : backend_(std::make_unique<NullAudioBackend>()) {}

AudioService::~AudioService() {
    for (auto& [id, source] : sources_) {
        if (source.backendId != 0) {
            // The destructor's body runs before the members are destroyed, so backend_ still
            // exists to take these calls.
            backend_->destroySource(source.backendId);
        }
    }
}

AudioService& AudioService::of(Engine& engine) {
    return engine.ensureService<AudioService>();
}

bool AudioService::openDevice() {
    std::string error;
    std::unique_ptr<OpenAlBackend> device = OpenAlBackend::openDevice(error);
    if (!device) {
        Log::warning("audio: " + error + "; the game plays without sound");
        // The backend already in place stays as it was.
        return false;
    }
    setBackend(std::move(device));
    return true;
}

void AudioService::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        backend = std::make_unique<NullAudioBackend>();
    }
    // The stored ids belong to the old backend, so they have to be released there before it is
    // replaced.
    for (auto& [id, source] : sources_) {
        if (source.backendId != 0) {
            backend_->destroySource(source.backendId);
        }
    }
    backend_ = std::move(backend);
    backend_->setMasterVolume(masterVolume_);
    for (auto& [id, source] : sources_) {
        source.backendId = backend_->createSource();
        // A play still waiting for its delay is dropped with the old backend; the source keeps its
        // settings but has to be played again.
        source.pendingStart = false;
        if (source.backendId != 0) {
            backend_->setClip(source.backendId, source.clip);
            backend_->setVolume(source.backendId, source.volume);
            backend_->setPitch(source.backendId, source.pitch);
            backend_->setLoop(source.backendId, source.loop);
        }
    }
}

AudioService::SourceState* AudioService::find(SourceId id) {
    const auto it = sources_.find(id);
    // Elements of an unordered_map stay where they are when others are added, so the pointer holds
    // until this source is erased.
    return it != sources_.end() ? &it->second : nullptr;
}

const AudioService::SourceState* AudioService::state(SourceId id) const {
    const auto it = sources_.find(id);
    return it != sources_.end() ? &it->second : nullptr;
}

AudioService::SourceId AudioService::createSource() {
    // Ids count up from 1 and a destroyed source's id is not put back for reuse, so calls with an
    // old id find nothing and do nothing.
    const SourceId id = nextId_++;
    SourceState& source = sources_[id];
    source.backendId = backend_->createSource();
    return id;
}

void AudioService::destroySource(SourceId id) {
    const auto it = sources_.find(id);
    if (it == sources_.end()) {
        return;
    }
    if (it->second.backendId != 0) {
        backend_->destroySource(it->second.backendId);
    }
    sources_.erase(it);
}

void AudioService::setClip(SourceId id, std::shared_ptr<const SoundClip> clip) {
    if (SourceState* source = find(id)) {
        source->clip = std::move(clip);
        // A pending play was meant for the previous clip, so changing the clip cancels it.
        source->pendingStart = false;
        if (source->backendId != 0) {
            backend_->setClip(source->backendId, source->clip);
        }
    }
}

void AudioService::setVolume(SourceId id, float volume) {
    if (SourceState* source = find(id)) {
        source->volume = volume;
        if (source->backendId != 0) {
            backend_->setVolume(source->backendId, volume);
        }
    }
}

void AudioService::setPitch(SourceId id, float pitch) {
    if (SourceState* source = find(id)) {
        source->pitch = pitch;
        if (source->backendId != 0) {
            backend_->setPitch(source->backendId, pitch);
        }
    }
}

void AudioService::setLoop(SourceId id, bool loop) {
    if (SourceState* source = find(id)) {
        source->loop = loop;
        if (source->backendId != 0) {
            backend_->setLoop(source->backendId, loop);
        }
    }
}

void AudioService::play(SourceId id, float delaySeconds) {
    SourceState* source = find(id);
    if (source == nullptr) {
        return;
    }
    // While paused nothing may sound: a play asked for then waits for the resume.
    if (delaySeconds > 0.0f || paused_) {
        // The new play replaces the one being heard, so that falls silent now and not when the
        // delay runs out.
        if (source->backendId != 0) {
            backend_->stop(source->backendId);
        }
        source->pendingStart = true;
        // At clock 10 a delay of 0.5 is due at 10.5. A play without delay during a pause is due at
        // 10 and starts with the first advance after the resume, not in resume itself.
        source->startAtSeconds = clockSeconds_ + std::max(delaySeconds, 0.0f);
        return;
    }
    start(*source);
}

void AudioService::start(SourceState& source) {
    source.pendingStart = false;
    // This is the time of the actual start, which can be later than the time it was due: a play
    // due at 10.5 in a frame that reaches 10.51 is logged at 10.51.
    source.startedAtSeconds = clockSeconds_;
    if (source.backendId != 0) {
        backend_->play(source.backendId);
    }
    if (plays_.size() >= kPlayLogLimit) {
        plays_.erase(plays_.begin(), plays_.begin() + static_cast<std::ptrdiff_t>(kPlayLogLimit / 2));
    }
    // Logged even if the source has no backend id. The clip's name, pitch and volume are copied,
    // so later changes to the source do not alter the record.
    plays_.push_back(PlayRecord{source.clip ? source.clip->name() : std::string(), source.pitch,
                                source.volume, clockSeconds_});
}

void AudioService::stop(SourceId id) {
    if (SourceState* source = find(id)) {
        // Also cancels a play that has not started yet, which the backend knows nothing about.
        source->pendingStart = false;
        if (source->backendId != 0) {
            backend_->stop(source->backendId);
        }
    }
}

bool AudioService::isPlaying(SourceId id) const {
    const SourceState* source = state(id);
    if (source == nullptr) {
        return false;
    }
    return source->pendingStart || (source->backendId != 0 && backend_->isPlaying(source->backendId));
}

void AudioService::setMasterVolume(float volume) {
    // Kept in clamped form, so 1.5 is stored as 1, and setBackend hands the same value to the next
    // backend.
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setMasterVolume(masterVolume_);
}

void AudioService::pause() {
    // Pauses do not nest: repeated calls reach the backend once, and a single resume ends them
    // all.
    if (!paused_) {
        paused_ = true;
        backend_->pauseAll();
    }
}

void AudioService::resume() {
    if (paused_) {
        paused_ = false;
        backend_->resumeAll();
    }
}

void AudioService::onTweenPhase(float /*scaledSeconds*/, float realSeconds) {
    // Uses the real frame time, so slow motion does not stretch the delays.
    advance(realSeconds);
}

void AudioService::advance(double seconds) {
    if (paused_) {
        return;
    }
    // A negative step leaves the clock where it is; it never runs backwards.
    clockSeconds_ += std::max(seconds, 0.0);
    backend_->advance(seconds);
    // In id order, so that plays due in the same frame log in a fixed order.
    std::vector<SourceId> due;
    for (const auto& [id, source] : sources_) {
        // The small tolerance absorbs rounding in the summed clock: ten steps of 0.1 add up to
        // slightly less than 1, and a play due at 1 would otherwise start a frame late.
        if (source.pendingStart && source.startAtSeconds <= clockSeconds_ + 1e-9) {
            due.push_back(id);
        }
    }
    std::ranges::sort(due);
    for (const SourceId id : due) {
        start(sources_.at(id));
    }
}

} // namespace kr
