#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kr {

// The few building blocks the game's sounds are made of: tones with a gliding pitch, filtered noise,
// envelopes and a mix that adds into a buffer. Everything is deterministic (the noise has its own
// seed), so a clip is the same on every build.
class Synth {
public:
    static constexpr int kSampleRate = 44100;
    using Signal = std::vector<float>;
    // A value over the note's time in seconds: a pitch in hertz, an amplitude, a cut-off.
    using Shape = std::function<float(float)>;

    static Signal silence(float seconds);
    static size_t samplesOf(float seconds);

    // A sine at a frequency that may glide; partials are (multiple, amplitude) pairs over it.
    static Signal tone(float seconds, const Shape& hertz,
                       const std::vector<std::pair<float, float>>& partials = {{1.0f, 1.0f}});
    // White noise from `seed`.
    static Signal noise(float seconds, uint32_t seed);

    // Filters in place; the cut-off may move over time.
    static void lowPass(Signal& signal, const Shape& cutoffHertz);
    static void highPass(Signal& signal, float cutoffHertz);
    // A resonant band around a moving centre (q: sharper with a larger value).
    static void bandPass(Signal& signal, const Shape& centreHertz, float q);
    // The same band pass, run round the buffer twice so that its end joins its start: for loops.
    static void bandPassLooped(Signal& signal, float centreHertz, float q);
    static void lowPassLooped(Signal& signal, float cutoffHertz);

    // Multiplies by an envelope over time.
    static void shape(Signal& signal, const Shape& amplitude);
    // Attack then exponential decay with the given time constant.
    static Shape pluck(float attackSeconds, float decaySeconds);
    // Rises over attack, holds, falls over release to 0 at `seconds`.
    static Shape swell(float seconds, float attackSeconds, float releaseSeconds);

    // Adds `part` times `gain` into `mix` from `atSeconds` on, growing the mix as needed.
    static void add(Signal& mix, const Signal& part, float gain = 1.0f, float atSeconds = 0.0f);
    // Scales to the given peak; gentle saturation first keeps the loud parts round.
    static void normalize(Signal& signal, float peak);
    // Short fades at both ends so that a one-shot sound never starts or ends with a click.
    static void declick(Signal& signal);
};

} // namespace kr
