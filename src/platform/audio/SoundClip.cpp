/*
 * Holds samples that are either given at construction or made on the first call to samples().
 * ready_ guards them: samples_ is filled before the release store, so a thread that sees ready()
 * true can read them without the lock. They do not change after that, so the reference samples()
 * returns is good for as long as the clip lives.
 */
#include "platform/audio/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace kr {

// A rate of 0 or below becomes 1, which keeps lengthSeconds() from dividing by zero.
SoundClip::SoundClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 1), sampleCount_(samples.size()),
      samples_(std::move(samples)) {
    ready_.store(true, std::memory_order_release);
}

SoundClip::SoundClip(std::string name, int sampleRate, size_t sampleCount, Maker make)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 1), sampleCount_(sampleCount),
      make_(std::move(make)) {
    // Without a maker the clip is silence of the promised length.
    if (!make_) {
        samples_.assign(sampleCount_, 0);
        ready_.store(true, std::memory_order_release);
    }
}

const std::vector<int16_t>& SoundClip::samples() const {
    if (!ready()) {
        // Made outside the lock, so several threads may be making them at once; the second look
        // under the lock drops all but the first result.
        std::vector<int16_t> made = make_();
        made.resize(sampleCount_, 0);
        const std::lock_guard<std::mutex> guard(keep_);
        if (!ready()) {
            samples_ = std::move(made);
            ready_.store(true, std::memory_order_release);
        }
    }
    return samples_;
}

float SoundClip::lengthSeconds() const {
    return static_cast<float>(sampleCount_) / static_cast<float>(sampleRate_);
}

std::vector<int16_t> SoundClip::toPcm(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        if (std::isnan(s)) {
            return int16_t{0};
        }
        // Half away from zero, as lround rounds, without its call per sample: a float minus its
        // whole part is exact, so this is the same rounding.
        const float scaled = std::clamp(s, -1.0f, 1.0f) * 32767.0f;
        const int whole = static_cast<int>(scaled);
        const float rest = scaled - static_cast<float>(whole);
        // For example 0.5 scales to 16383.5, whose rest of 0.5 takes it to 16384; -0.5 gives
        // -16384.
        return static_cast<int16_t>(rest >= 0.5f ? whole + 1 : (rest <= -0.5f ? whole - 1 : whole));
    });
    return pcm;
}

std::shared_ptr<const SoundClip> SoundClip::fromFloats(std::string name, int sampleRate,
                                                       const std::vector<float>& samples) {
    return std::make_shared<const SoundClip>(std::move(name), sampleRate, toPcm(samples));
}

} // namespace kr
