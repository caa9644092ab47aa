#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kr {

class AudioService;
class OpenAlBackend;

// Records what the game plays: puts a loopback device under the audio service and renders it into
// memory as the frames go by, to be written as a wave file at the end.
class AudioRecorder {
public:
    static constexpr int kSampleRate = 44100;

    // False with the reason in `error` when OpenAL offers no loopback device.
    bool start(AudioService& audio, std::string& error);
    // The mix of the next `seconds`; fractions of a sample carry over to the next call.
    void capture(double seconds);
    bool write(const std::filesystem::path& file, std::string& error) const;

    const std::vector<float>& samples() const { return samples_; }

private:
    OpenAlBackend* device_ = nullptr; // owned by the audio service
    double owedSamples_ = 0.0;
    std::vector<float> samples_;
};

} // namespace kr
