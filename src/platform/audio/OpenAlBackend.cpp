/*
 * Passes each call on to OpenAL, using the AL source names themselves as ids and sharing one AL
 * buffer among the sources of a clip. AL calls act on the current context, so the methods that
 * touch AL make this backend's context current first. A clip whose samples are ready gets its
 * buffer in setClip(); otherwise it waits in unmadeClips_ until play(). pauseAll() notes what it
 * held in pausedSources_, which isPlaying() reads and resumeAll() empties; play(), stop() and
 * destroySource() take their source out of it.
 */
#include "platform/audio/OpenAlBackend.h"

#include "platform/audio/SoundClip.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

namespace kr {

// Takes over both handles, which the destructor releases.
OpenAlBackend::OpenAlBackend(ALCdevice* device, ALCcontext* context, bool loopback, int sampleRate)
    : device_(device), context_(context), loopback_(loopback), sampleRate_(sampleRate) {
    makeCurrent();
    // The game's sounds are not placed in space: every source plays at the listener, unattenuated.
    alDistanceModel(AL_NONE);
}

OpenAlBackend::~OpenAlBackend() {
    makeCurrent();
    for (auto& [clip, buffer] : buffers_) {
        alDeleteBuffers(1, &buffer.name);
    }
    // The order matters: the context is released before it is destroyed, and destroyed before the
    // device is closed, because alcCloseDevice refuses a device that still has a context.
    if (alcGetCurrentContext() == context_) {
        alcMakeContextCurrent(nullptr);
    }
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::openDevice(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        error = "no sound device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        // No backend owns the device yet, so it has to be closed here.
        alcCloseDevice(device);
        error = "the sound device refused a context";
        return nullptr;
    }
    ALCint frequency = 0;
    // No rate was asked for, so the one the device really mixes at is read back.
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context, false, frequency));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::openLoopback(int sampleRate, std::string& error) {
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (device == nullptr) {
        error = "OpenAL has no loopback device";
        return nullptr;
    }
    // Pairs of key and value, ended by 0. Mono float gives one float per frame, which is what
    // render() sizes its vector for.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_MONO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    if (alcIsRenderFormatSupportedSOFT(device, sampleRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT) == ALC_FALSE) {
        alcCloseDevice(device);
        error = "the loopback device cannot render mono float sound at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        alcCloseDevice(device);
        error = "the loopback device refused a context";
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context, true, sampleRate));
}

void OpenAlBackend::makeCurrent() const {
    // OpenAL has one current context per process; a test may hold two backends at once.
    if (alcGetCurrentContext() != context_) {
        alcMakeContextCurrent(context_);
    }
}

std::vector<float> OpenAlBackend::render(int frames) {
    // A negative count gives an empty vector. On a real device the samples stay zero, as nothing
    // is rendered into them.
    std::vector<float> samples(static_cast<size_t>(std::max(frames, 0)), 0.0f);
    if (loopback_ && frames > 0) {
        makeCurrent();
        // Rendering is what moves a loopback mix on: at 48000 Hz, 4800 frames carry every playing
        // source 0.1 seconds further.
        alcRenderSamplesSOFT(device_, samples.data(), frames);
    }
    return samples;
}

AudioBackend::SourceId OpenAlBackend::createSource() {
    makeCurrent();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        return 0; // out of sources: this sound stays silent
    }
    sources_.push_back(source);
    return source;
}

void OpenAlBackend::destroySource(SourceId id) {
    makeCurrent();
    // OpenAL may hand the same name out again, so nothing noted under it may stay behind for a
    // later source to inherit.
    std::erase(pausedSources_, id);
    std::erase(sources_, id);
    unmadeClips_.erase(id);
    alSourceStop(id);
    alDeleteSources(1, &id);
}

unsigned OpenAlBackend::bufferFor(const std::shared_ptr<const SoundClip>& clip) {
    // Looked up by address, so a clip used by ten sources is uploaded once. The buffer then stays
    // until the backend is destroyed.
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) {
        return it->second.name;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // samples() makes the samples here if they are not ready, so this call can take as long as the
    // clip's maker does. The size is in bytes: 22050 samples are 44100.
    alBufferData(buffer, AL_FORMAT_MONO16, clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->sampleRate());
    buffers_[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

void OpenAlBackend::setClip(SourceId id, const std::shared_ptr<const SoundClip>& clip) {
    makeCurrent();
    // OpenAL refuses to change the buffer of a playing or paused source, so it is stopped first.
    alSourceStop(id);
    // A clip still waiting from an earlier call would otherwise replace this one at the next play.
    unmadeClips_.erase(id);
    if (clip && clip->sampleCount() > 0 && !clip->ready()) {
        // Setting a source up must not make its sound: the buffer waits for the first play.
        alSourcei(id, AL_BUFFER, 0);
        unmadeClips_[id] = clip;
        return;
    }
    // Buffer 0 detaches the old clip, so play() does nothing after a null or empty one.
    alSourcei(id, AL_BUFFER, clip && clip->sampleCount() > 0 ? static_cast<ALint>(bufferFor(clip)) : 0);
}

void OpenAlBackend::setVolume(SourceId id, float volume) {
    makeCurrent();
    alSourcef(id, AL_GAIN, std::max(volume, 0.0f));
}

void OpenAlBackend::setPitch(SourceId id, float pitch) {
    makeCurrent();
    // OpenAL refuses a pitch of 0 or below and would keep the old one.
    alSourcef(id, AL_PITCH, std::max(pitch, 0.01f));
}

void OpenAlBackend::setLoop(SourceId id, bool loop) {
    makeCurrent();
    alSourcei(id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::play(SourceId id) {
    makeCurrent();
    // If it stayed in the list, resumeAll() would start this source over, because playing a source
    // that already plays restarts it.
    std::erase(pausedSources_, id);
    if (const auto unmade = unmadeClips_.find(id); unmade != unmadeClips_.end()) {
        // Played before its sound was made: it is made (or waited for) now, so the play is heard.
        alSourcei(id, AL_BUFFER, static_cast<ALint>(bufferFor(unmade->second)));
        unmadeClips_.erase(unmade);
    }
    ALint buffer = 0;
    alGetSourcei(id, AL_BUFFER, &buffer);
    if (buffer != 0) {
        // Playing a paused source would carry on from where it was held; the rewind makes every
        // play begin at the start.
        alSourceRewind(id);
        alSourcePlay(id);
    }
}

void OpenAlBackend::stop(SourceId id) {
    makeCurrent();
    // Otherwise resumeAll() would play a source that was stopped during the pause.
    std::erase(pausedSources_, id);
    alSourceStop(id);
}

bool OpenAlBackend::isPlaying(SourceId id) const {
    makeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    // A source held by the pause is still playing as far as the game knows.
    return state == AL_PLAYING ||
           (state == AL_PAUSED && std::ranges::find(pausedSources_, id) != pausedSources_.end());
}

void OpenAlBackend::setMasterVolume(float volume) {
    makeCurrent();
    alListenerf(AL_GAIN, std::max(volume, 0.0f));
}

void OpenAlBackend::pauseAll() {
    makeCurrent();
    // Pausing sources rather than the device: a loopback device has no pause of its own, and one
    // path then serves both.
    for (const unsigned source : sources_) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // Only playing sources are held, so resumeAll() does not start one that had ended or was
        // stopped. A second pauseAll() adds just those started since the first.
        if (state == AL_PLAYING && std::ranges::find(pausedSources_, source) == pausedSources_.end()) {
            alSourcePause(source);
            pausedSources_.push_back(source);
        }
    }
}

void OpenAlBackend::resumeAll() {
    makeCurrent();
    if (!pausedSources_.empty()) {
        // One call starts all the held sources together, each from where it was paused.
        alSourcePlayv(static_cast<ALsizei>(pausedSources_.size()), pausedSources_.data());
    }
    pausedSources_.clear();
}

} // namespace kr
