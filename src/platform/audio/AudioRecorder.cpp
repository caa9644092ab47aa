/*
 * Swaps a loopback device in under the audio service and collects its mix in one growing buffer,
 * which write saves; until start succeeds, capture does nothing.
 */
#include "platform/audio/AudioRecorder.h"

#include "platform/audio/AudioService.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/WavWriter.h"

namespace kr {

bool AudioRecorder::start(AudioService& audio, std::string& error) {
    std::unique_ptr<OpenAlBackend> loopback = OpenAlBackend::openLoopback(kSampleRate, error);
    if (!loopback) {
        return false;
    }
    // Taken before the move empties loopback; valid only while the service keeps this backend.
    device_ = loopback.get();
    audio.setBackend(std::move(loopback));
    return true;
}

void AudioRecorder::capture(double seconds) {
    if (device_ == nullptr) {
        return;
    }
    owedSamples_ += seconds * kSampleRate;
    const auto frames = static_cast<int>(owedSamples_);
    // At 1/64 s a call, 689.0625 samples are owed: 689 are rendered and 0.0625 stays for later.
    owedSamples_ -= frames;
    const std::vector<float> block = device_->render(frames);
    samples_.insert(samples_.end(), block.begin(), block.end());
}

bool AudioRecorder::write(const std::filesystem::path& file, std::string& error) const {
    return WavWriter::write(file, kSampleRate, samples_, error);
}

} // namespace kr
