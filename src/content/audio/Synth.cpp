/*
 * Makes and edits sounds as plain arrays of float samples. tone() and noise() generate a signal,
 * the filters and shape() rework it in place, and add() layers it into a mix; normalize() and
 * declick() are finishing steps. A Shape is a function of time in seconds, read afresh at each
 * sample, which is how pitch, cutoff and loudness can move during a sound. Filter state lives only
 * within one call, so each call starts from rest.
 */
#include "content/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kr {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kDt = 1.0f / static_cast<float>(Synth::kSampleRate);

// One state-variable filter: low, band and high outputs of the same pass.
struct StateVariable {
    float low = 0.0f;
    float band = 0.0f;
    // Advances the filter by one sample. low and band carry over to the next call, so one instance
    // serves one signal, fed in order. The update order matters: low uses the old band, high the
    // new low, and band the new high.
    float run(float input, float cutoffHertz, float q, float& high) {
        const float f =
            2.0f * std::sin(std::numbers::pi_v<float> * std::clamp(cutoffHertz, 20.0f, 16000.0f) * kDt);
        // A q under 0.5 counts as 0.5, which caps the damping at 2 and keeps zero out of the
        // division; a q of 2.5 gives 0.4.
        const float damping = 1.0f / std::max(q, 0.5f);
        low += f * band;
        high = input - low - damping * band;
        band += f * high;
        return band;
    }
};

// The part of a phase past its last whole cycle, the value fmod(cycles, 1.0) gives, without its
// library call (a tone paid one per partial per sample). A double minus its whole part is exact, so
// the two agree to the bit (but for the sign of a zero, which a sine keeps and a sum drops).
double fractionOf(double cycles) {
    constexpr double kExactWhole = 4503599627370496.0; // 2^52: beyond it a double has no fraction
    // Written as a negated "less than" so that a NaN also goes to fmod: casting it, or a value too
    // large, to int64_t would be undefined.
    if (!(std::abs(cycles) < kExactWhole)) {
        return std::fmod(cycles, 1.0);
    }
    return cycles - static_cast<double>(static_cast<int64_t>(cycles));
}

} // namespace

// Cuts off the fraction of a sample and treats negative times as zero. The sample counts in
// GameSounds' recipes depend on this rounding.
size_t Synth::samplesOf(float seconds) {
    return static_cast<size_t>(std::max(seconds, 0.0f) * static_cast<float>(kSampleRate));
}

Synth::Signal Synth::silence(float seconds) {
    return Signal(samplesOf(seconds), 0.0f);
}

Synth::Signal Synth::tone(float seconds, const Shape& hertz,
                          const std::vector<std::pair<float, float>>& partials) {
    Signal out(samplesOf(seconds), 0.0f);
    // Summing the frequency step by step keeps the wave continuous while the pitch glides;
    // multiplying the current pitch by the time would bend it wrongly.
    double phase = 0.0; // in cycles
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        float value = 0.0f;
        for (const auto& [multiple, amplitude] : partials) {
            // The whole cycles are dropped while still in double, so the narrowing to float costs
            // no precision as the phase grows.
            value += amplitude * std::sin(kTwoPi * static_cast<float>(fractionOf(phase * multiple)));
        }
        out[i] = value;
        phase += static_cast<double>(hertz(t)) * kDt;
    }
    return out;
}

Synth::Signal Synth::noise(float seconds, uint32_t seed) {
    Signal out(samplesOf(seconds));
    // A xorshift state of zero would stay zero for good, so seed 0 gets a replacement. The same
    // seed gives the same noise each time.
    uint32_t state = seed != 0 ? seed : 0x9e3779b9u;
    for (float& sample : out) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit range onto -1 to 1: a state of 2147483648 gives 0.
        sample = static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
    return out;
}

void Synth::lowPass(Signal& signal, const Shape& cutoffHertz) {
    float state = 0.0f;
    for (size_t i = 0; i < signal.size(); ++i) {
        // Worked out per sample because the cutoff may glide; the floor of 1 Hz avoids a division
        // by zero. At 2500 Hz the state moves about 26% of the way to the input each sample.
        const float rc = 1.0f / (kTwoPi * std::max(cutoffHertz(static_cast<float>(i) * kDt), 1.0f));
        state += (signal[i] - state) * (kDt / (rc + kDt));
        signal[i] = state;
    }
}

void Synth::highPass(Signal& signal, float cutoffHertz) {
    const float rc = 1.0f / (kTwoPi * cutoffHertz);
    const float a = rc / (rc + kDt);
    float previousIn = 0.0f;
    float previousOut = 0.0f;
    for (float& sample : signal) {
        const float out = a * (previousOut + sample - previousIn);
        previousIn = sample;
        previousOut = out;
        sample = out;
    }
}

void Synth::bandPass(Signal& signal, const Shape& centreHertz, float q) {
    StateVariable filter;
    float high = 0.0f;
    for (size_t i = 0; i < signal.size(); ++i) {
        signal[i] = filter.run(signal[i], centreHertz(static_cast<float>(i) * kDt), q, high);
    }
}

void Synth::bandPassLooped(Signal& signal, float centreHertz, float q) {
    StateVariable filter;
    float high = 0.0f;
    // Both passes must read the unfiltered samples, and signal is overwritten during the first.
    const Signal input = signal;
    // The first pass only brings the filter to the state it has at the end of the loop. The second
    // starts from there and replaces the output, so the last sample leads into the first without a
    // jump.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < input.size(); ++i) {
            signal[i] = filter.run(input[i], centreHertz, q, high);
        }
    }
}

void Synth::lowPassLooped(Signal& signal, float cutoffHertz) {
    const float rc = 1.0f / (kTwoPi * cutoffHertz);
    const float a = kDt / (rc + kDt);
    const Signal input = signal;
    float state = 0.0f;
    // Two passes for the same seamless join as in bandPassLooped().
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < input.size(); ++i) {
            state += (input[i] - state) * a;
            signal[i] = state;
        }
    }
}

void Synth::shape(Signal& signal, const Shape& amplitude) {
    for (size_t i = 0; i < signal.size(); ++i) {
        signal[i] *= amplitude(static_cast<float>(i) * kDt);
    }
}

// Rises in a straight line to 1, then decays to about 0.37 after each further decaySeconds. It
// never quite reaches zero, so a short signal can end audibly cut. An attack of 0 skips the
// division.
Synth::Shape Synth::pluck(float attackSeconds, float decaySeconds) {
    return [attackSeconds, decaySeconds](float t) {
        if (t < attackSeconds) {
            return t / attackSeconds;
        }
        return std::exp(-(t - attackSeconds) / decaySeconds);
    };
}

Synth::Shape Synth::swell(float seconds, float attackSeconds, float releaseSeconds) {
    return [seconds, attackSeconds, releaseSeconds](float t) {
        if (t < attackSeconds) {
            const float x = t / attackSeconds;
            return x * x * (3.0f - 2.0f * x);
        }
        if (t > seconds - releaseSeconds) {
            // Runs from 1 down to 0 over the release, and the smoothstep flattens both ends. For
            // 0.65 s with a 0.3 s release, t = 0.5 gives x = 0.5 and a level of 0.5.
            const float x = std::clamp((seconds - t) / releaseSeconds, 0.0f, 1.0f);
            return x * x * (3.0f - 2.0f * x);
        }
        return 1.0f;
    };
}

void Synth::add(Signal& mix, const Signal& part, float gain, float atSeconds) {
    const size_t offset = samplesOf(atSeconds);
    // The mix grows with silence to fit the part, so it may start empty. In coin(), the second
    // note starts at sample 3087 and is 14112 long, which makes 17199.
    if (mix.size() < offset + part.size()) {
        mix.resize(offset + part.size(), 0.0f);
    }
    for (size_t i = 0; i < part.size(); ++i) {
        mix[offset + i] += part[i] * gain;
    }
}

void Synth::normalize(Signal& signal, float peak) {
    float loudest = 0.0f;
    for (float& sample : signal) {
        // Bends loud peaks before the scaling, so quiet parts come out relatively louder: 1.0 and
        // 0.5 become about 0.83 and 0.54. A second call would squash the signal further.
        sample = std::tanh(sample * 1.2f);
        loudest = std::max(loudest, std::abs(sample));
    }
    if (loudest > 0.0f) {
        for (float& sample : signal) {
            sample *= peak / loudest;
        }
    }
}

void Synth::declick(Signal& signal) {
    // About 4 ms, 176 samples at 44100 Hz, but at most half the signal so that the two ramps don't
    // overlap. A loop must not get this fade, as it would dip at every turn.
    const size_t fade = std::min(signal.size() / 2, samplesOf(0.004f));
    for (size_t i = 0; i < fade; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(fade);
        signal[i] *= x;
        signal[signal.size() - 1 - i] *= x;
    }
}

} // namespace kr
