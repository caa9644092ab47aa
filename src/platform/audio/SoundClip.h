#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kr {

// A mono sound in memory: 16-bit samples at a sample rate. Clips are shared, immutable once made;
// every source playing one holds it.
class SoundClip {
public:
    SoundClip(std::string name, int sampleRate, std::vector<int16_t> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    // At pitch 1.
    float lengthSeconds() const;

    // Floats in [-1, 1] are clamped there and scaled to 16 bits.
    static std::shared_ptr<const SoundClip> fromFloats(std::string name, int sampleRate,
                                                       const std::vector<float>& samples);

private:
    std::string name_;
    int sampleRate_;
    std::vector<int16_t> samples_;
};

} // namespace kr
