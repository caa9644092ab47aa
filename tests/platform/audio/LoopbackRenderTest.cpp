/*
 * Plays sounds through AudioService into an OpenAL loopback device and measures the samples that
 * come out, so no audio hardware is needed. Time passes only as a test renders: each call to
 * render returns the next stretch of output, and a change made between two calls is heard in the
 * second. Pitch is judged by counting zero crossings and loudness by the root mean square.
 */
#include "platform/audio/AudioService.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/SoundClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kr {
namespace {

constexpr int kRate = 48000;

std::shared_ptr<const SoundClip> sine(float hz, float seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        // A sine of amplitude 0.5 has a root mean square of about 0.354, so the tests' limit of
        // 0.3 * 0.5 = 0.15 is passed clearly by a sounding clip.
        samples[i] = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / kRate);
    }
    return SoundClip::fromFloats("sine", kRate, samples);
}

// Upward zero crossings per second over the stretch that sounds.
double measuredFrequency(const std::vector<float>& samples) {
    int crossings = 0;
    size_t first = 0;
    size_t last = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            if (crossings == 0) {
                first = i;
            }
            last = i;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods. At 440 Hz they lie about 109 samples apart, and 48000 /
    // 109.09 gives 440 back. Silence before the first or after the last crossing does not count,
    // and fewer than two crossings give 0.
    return crossings > 1 ? (crossings - 1) * static_cast<double>(kRate) / static_cast<double>(last - first)
                         : 0.0;
}

double rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (const float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

class LoopbackRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto backend = OpenAlBackend::openLoopback(kRate, error);
        ASSERT_NE(backend, nullptr) << error;
        // The raw pointer has to be taken before the move, because the service owns the backend
        // from then on and the tests still need it to render.
        device = backend.get();
        audio.setBackend(std::move(backend));
        source = audio.createSource();
        audio.setClip(source, sine(440.0f, 1.0f));
    }

    std::vector<float> render(double seconds) { return device->render(static_cast<int>(seconds * kRate)); }

    AudioService audio;
    OpenAlBackend* device = nullptr;
    AudioService::SourceId source = 0;
};

TEST_F(LoopbackRender, PitchTwoSoundsAnOctaveHigher) {
    audio.play(source);
    const double base = measuredFrequency(render(0.4));
    audio.setPitch(source, 2.0f);
    // At pitch 2 the one-second clip lasts 0.5 s, so the 0.4 s rendered next is sound all through.
    audio.play(source);
    const double doubled = measuredFrequency(render(0.4));
    EXPECT_NEAR(base, 440.0, 440.0 * 0.01);
    EXPECT_NEAR(doubled, 880.0, 880.0 * 0.01);
}

TEST_F(LoopbackRender, MasterVolumeZeroIsSilentAndOneIsNot) {
    audio.setMasterVolume(0.0f);
    audio.play(source);
    EXPECT_EQ(rms(render(0.2)), 0.0);
    // There is no second play: the clip has run on in silence for 0.2 s, and the new volume must
    // reach a sound already under way.
    audio.setMasterVolume(1.0f);
    EXPECT_GT(rms(render(0.2)), 0.3 * 0.5);
}

TEST_F(LoopbackRender, PauseSilencesAndResumeCarriesOnWhereItWas) {
    audio.setClip(source, sine(440.0f, 0.5f));
    audio.play(source);
    EXPECT_GT(rms(render(0.3)), 0.0);
    audio.pause();
    EXPECT_EQ(rms(render(1.0)), 0.0);
    EXPECT_TRUE(audio.isPlaying(source)); // held, not over
    audio.resume();
    // 0.2 s of the clip were left: they sound now, and then nothing.
    const std::vector<float> rest = render(0.5);
    // The clip should end 0.2 s into this stretch. The two windows stop at 0.18 s and start at
    // 0.22 s, leaving 20 ms on each side for the exact end.
    const std::vector<float> left(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(0.18 * kRate));
    const std::vector<float> after(rest.begin() + static_cast<std::ptrdiff_t>(0.22 * kRate), rest.end());
    EXPECT_GT(rms(left), 0.3 * 0.5);
    EXPECT_EQ(rms(after), 0.0);
}

// A sound played before its samples were made is made then and heard in full, at its pitch: setting
// a source up made nothing, the play did.
TEST_F(LoopbackRender, AClipPlayedBeforeItIsMadeIsMadeThenAndHeard) {
    const std::shared_ptr<const SoundClip> ready = sine(440.0f, 0.5f);
    int makes = 0;
    // The sample count is given up front, and the function supplies the samples later; the counter
    // shows when it is called.
    const auto unmade = std::make_shared<const SoundClip>("later", kRate, ready->sampleCount(), [&] {
        ++makes;
        return ready->samples();
    });
    audio.setClip(source, unmade);
    EXPECT_EQ(makes, 0);
    EXPECT_EQ(rms(render(0.1)), 0.0);
    audio.play(source);
    EXPECT_EQ(makes, 1);
    const std::vector<float> heard = render(0.45);
    EXPECT_NEAR(measuredFrequency(heard), 440.0, 440.0 * 0.01);
    EXPECT_GT(rms(heard), 0.3 * 0.5);
}

} // namespace
} // namespace kr
