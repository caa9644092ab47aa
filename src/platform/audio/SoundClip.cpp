#include "platform/audio/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace kr {

SoundClip::SoundClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 1), samples_(std::move(samples)) {}

float SoundClip::lengthSeconds() const {
    return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_);
}

std::shared_ptr<const SoundClip> SoundClip::fromFloats(std::string name, int sampleRate,
                                                       const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        // Half away from zero, as lround rounds, without its call per sample: a float minus its
        // whole part is exact, so this is the same rounding.
        if (std::isnan(s)) {
            return int16_t{0};
        }
        const float scaled = std::clamp(s, -1.0f, 1.0f) * 32767.0f;
        const int whole = static_cast<int>(scaled);
        const float rest = scaled - static_cast<float>(whole);
        return static_cast<int16_t>(rest >= 0.5f ? whole + 1 : (rest <= -0.5f ? whole - 1 : whole));
    });
    return std::make_shared<const SoundClip>(std::move(name), sampleRate, std::move(pcm));
}

} // namespace kr
