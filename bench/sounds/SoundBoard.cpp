// Every sound of the game as a wave file, to listen to them one by one as the player hears them
// (at their table volume), and a line of figures for each:
//
//   build/<dir>/bench/sounds/sound_board --out DIR
//
// Writes DIR/<name>.wav for each sound of the table and for the two kart loops (two seconds of each,
// looped), and prints name, length, peak and RMS.
#include "content/audio/GameSounds.h"
#include "content/audio/SoundTable.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void writeClip(const std::filesystem::path& folder, const kr::SoundClip& clip, float volume, float seconds) {
    const std::vector<int16_t>& pcm = clip.samples();
    const auto count = static_cast<size_t>(seconds * static_cast<float>(clip.sampleRate()));
    std::vector<float> samples(std::max(count, pcm.size()));
    double sum = 0.0;
    float peak = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(pcm[i % pcm.size()]) / 32767.0f * volume;
        sum += static_cast<double>(samples[i]) * samples[i];
        peak = std::max(peak, std::abs(samples[i]));
    }
    std::string error;
    if (!kr::WavWriter::write(folder / (clip.name() + ".wav"), clip.sampleRate(), samples, error)) {
        std::fprintf(stderr, "sound_board: %s\n", error.c_str());
        return;
    }
    std::printf("%-14s %5.2f s  peak %5.1f dB  rms %5.1f dB\n", clip.name().c_str(), clip.lengthSeconds(),
                20.0 * std::log10(std::max(peak, 1e-6f)),
                10.0 * std::log10(std::max(sum / static_cast<double>(samples.size()), 1e-12)));
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = "sounds";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: sound_board [--out DIR]\n");
            return 2;
        }
    }
    std::filesystem::create_directories(out);
    for (const kr::Sound& sound : kr::SoundTable::records()) {
        if (sound.clip) {
            writeClip(out, *sound.clip, sound.volume, 0.0f);
        }
    }
    for (const char* loop : {"Engine", "Thrusters"}) {
        writeClip(out, *kr::GameSounds::clip(loop), 1.0f, 2.0f);
    }
    return 0;
}
