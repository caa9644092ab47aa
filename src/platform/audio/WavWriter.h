#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kr {

// Mono 16-bit PCM as a RIFF wave file, for recordings of the loopback device.
class WavWriter {
public:
    // False with the reason in `error` when the file cannot be written.
    // Samples full scale at 1, clamped there.
    static bool write(const std::filesystem::path& file, int sampleRate, const std::vector<float>& samples,
                      std::string& error);
};

} // namespace kr
