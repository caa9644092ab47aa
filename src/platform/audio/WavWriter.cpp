/*
 * Writes a 44-byte header and then the samples, two bytes each. put16() and put32() shift out the
 * lowest byte first, so the file is little-endian on any host. A failed write leaves the stream in
 * a failed state, so one check at the end covers them all.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace kr {
namespace {

void put32(std::ofstream& out, uint32_t value) {
    const char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                           static_cast<char>((value >> 16) & 0xff), static_cast<char>((value >> 24) & 0xff)};
    out.write(bytes, 4);
}

void put16(std::ofstream& out, uint16_t value) {
    const char bytes[2] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)};
    out.write(bytes, 2);
}

} // namespace

bool WavWriter::write(const std::filesystem::path& file, int sampleRate, const std::vector<float>& samples,
                      std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts everything after these first 8 bytes: 100 samples give 200 data bytes, 236 here and a
    // file of 244.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame and bits per sample.
    put32(out, static_cast<uint32_t>(sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (const float sample : samples) {
        const auto pcm = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        // The cast keeps the bit pattern: -1 becomes -32767, stored as the bytes 01 80.
        put16(out, static_cast<uint16_t>(pcm));
    }
    // Buffered bytes may fail only when flushed, so the check comes after it.
    out.flush();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace kr
