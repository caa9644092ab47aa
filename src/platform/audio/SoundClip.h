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
// made the first time anything asks for them. A thread that asks before they are there makes them
// itself rather than wait for another (a start-up worker at idle priority may be slow to finish);
// the first made is kept and every caller gets that one. A race that never hears its sounds (no
// device) then never makes them.
class SoundClip {
public:
    using Maker = std::function<std::vector<int16_t>()>;

    SoundClip(std::string name, int sampleRate, std::vector<int16_t> samples);
    // Made on first need by `make`, which must give the same samples on any thread; what it gives is
    // cut or padded with silence to `sampleCount`, so the length handed out before stays true.
    SoundClip(std::string name, int sampleRate, size_t sampleCount, Maker make);
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    size_t sampleCount() const { return sampleCount_; }
    // Makes them first if no thread has finished making them.
    const std::vector<int16_t>& samples() const;
    // True once samples() returns without making them.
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
    Maker make_;
    mutable std::mutex keep_; // taken to keep the first samples made
    mutable std::atomic<bool> ready_{false};
    mutable std::vector<int16_t> samples_;
};

} // namespace kr
