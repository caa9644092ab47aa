#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kr {

// A mono sound in memory: 16-bit samples at a sample rate. Clips are shared, immutable once made;
// every source playing one holds it.
//
// A clip may also be made later than it is handed out: its length is known at once, its samples are
// made the first time anything asks for them, by whichever thread asks first (a start-up worker, or a
// play that came before the worker got there); any other thread asking meanwhile waits for them. A
// race that never hears its sounds (no device) then never makes them.
class SoundClip {
public:
    using Maker = std::function<std::vector<int16_t>()>;

    SoundClip(std::string name, int sampleRate, std::vector<int16_t> samples);
    // Made on first need: `make` runs once; what it gives is cut or padded with silence to
    // `sampleCount`, so the length handed out before stays true.
    SoundClip(std::string name, int sampleRate, size_t sampleCount, Maker make);
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    size_t sampleCount() const { return sampleCount_; }
    // Makes them first if nothing has (or waits for the thread making them).
    const std::vector<int16_t>& samples() const;
    // True once samples() returns without making or waiting.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // At pitch 1; never waits for the samples.
    float lengthSeconds() const;

    // Floats in [-1, 1] are clamped there and scaled to 16 bits.
    static std::shared_ptr<const SoundClip> fromFloats(std::string name, int sampleRate,
                                                       const std::vector<float>& samples);
    static std::vector<int16_t> toPcm(const std::vector<float>& samples);

private:
    std::string name_;
    int sampleRate_;
    size_t sampleCount_;
    mutable Maker make_;
    mutable std::once_flag made_;
    mutable std::atomic<bool> ready_{false};
    mutable std::vector<int16_t> samples_;
};

} // namespace kr
