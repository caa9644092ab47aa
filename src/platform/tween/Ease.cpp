/*
 * Turns normalised time into eased progress through one switch over a few shape helpers. Several
 * out curves are their in curve turned round as 1 - in(1 - t), and inOut joins two half-size
 * copies of an in shape. evaluateEase deals with NaN and everything outside the open interval (0,
 * 1) first, so the formulas need not be exact at the ends.
 */
#include "platform/tween/Ease.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace kr {
namespace {

constexpr float kHalfPi = mathf::kPi * 0.5f;
constexpr float kTwoPi = mathf::kPi * 2.0f;

// Four parabolas of equal steepness that meet at 1. Each later one is shifted to its own centre,
// and the added constant is its lowest point: at t = 2/2.75 the second gives 0.25 + 0.75 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Negative while t is below s / (s + 1), about 0.63 for the default overshoot, then climbs to 1.
float inBack(float t, float s) {
    return t * t * ((s + 1.0f) * t - s);
}

// The elastic family shares one oscillation: a decaying sine with the phase chosen so that the
// curve passes through the end point.
struct Elastic {
    float amplitude;
    float period;
    float phase;
};

Elastic elastic(const EaseParams& params, float defaultPeriod) {
    const float period = params.period > 0.0f ? params.period : defaultPeriod;
    // The negated test also sends NaN here. Below 1 the asin further down would have no real
    // result; at exactly 1 it gives the same quarter period.
    if (!(params.amplitude > 1.0f)) {
        return {1.0f, period, period / 4.0f};
    }
    return {params.amplitude, period, period / kTwoPi * std::asin(1.0f / params.amplitude)};
}

// At t = 1 the phase makes the sine cancel the amplitude, giving 1. Near t = 0 a remainder of up
// to about amplitude / 1024 is left.
float inElastic(float t, const Elastic& e) {
    const float u = t - 1.0f;
    return -(e.amplitude * std::pow(2.0f, 10.0f * u) * std::sin((u - e.phase) * kTwoPi / e.period));
}

float outElastic(float t, const Elastic& e) {
    return e.amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - e.phase) * kTwoPi / e.period) + 1.0f;
}

// In-out from an "in" shape: the first half plays it, the second half mirrors it.
template <typename In> float inOut(float t, In in) {
    // With a square as the shape, t = 0.75 calls in(0.5) = 0.25 and returns 1 - 0.125 = 0.875.
    return t < 0.5f ? 0.5f * in(2.0f * t) : 1.0f - 0.5f * in(2.0f - 2.0f * t);
}

float power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) {
        r *= t;
    }
    return r;
}

} // namespace

float evaluateEase(Ease ease, float t, const EaseParams& params) {
    // Returning early keeps the start exact: InExpo's formula would give 2^-10 at 0, not 0.
    if (!(t > 0.0f)) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
        return std::sin(t * kHalfPi);
    case Ease::InOutSine:
        return -0.5f * (std::cos(mathf::kPi * t) - 1.0f);
    case Ease::InQuad:
        return power(t, 2);
    case Ease::OutQuad:
        return 1.0f - power(1.0f - t, 2);
    case Ease::InOutQuad:
        return inOut(t, [](float u) { return power(u, 2); });
    case Ease::InCubic:
        return power(t, 3);
    case Ease::OutCubic:
        return 1.0f - power(1.0f - t, 3);
    case Ease::InOutCubic:
        return inOut(t, [](float u) { return power(u, 3); });
    case Ease::InQuart:
        return power(t, 4);
    case Ease::OutQuart:
        return 1.0f - power(1.0f - t, 4);
    case Ease::InOutQuart:
        return inOut(t, [](float u) { return power(u, 4); });
    case Ease::InQuint:
        return power(t, 5);
    case Ease::OutQuint:
        return 1.0f - power(1.0f - t, 5);
    case Ease::InOutQuint:
        return inOut(t, [](float u) { return power(u, 5); });
    case Ease::InExpo:
        return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
        return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return inOut(t, [](float u) { return u > 0.0f ? std::pow(2.0f, 10.0f * (u - 1.0f)) : 0.0f; });
    case Ease::InCirc:
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return inOut(t, [](float u) { return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - u * u)); });
    case Ease::InBack:
        return inBack(t, params.overshoot);
    case Ease::OutBack:
        return 1.0f - inBack(1.0f - t, params.overshoot);
    case Ease::InOutBack: {
        // The usual 1.525 factor keeps the in-out swing as deep as the one-sided eases'.
        const float s = params.overshoot * 1.525f;
        // At the default overshoot the enlarged shape dips about 0.2, which inOut halves to about
        // 0.1.
        return inOut(t, [s](float u) { return inBack(u, s); });
    }
    case Ease::InElastic:
        return inElastic(t, elastic(params, 0.3f));
    case Ease::OutElastic:
        return outElastic(t, elastic(params, 0.3f));
    case Ease::InOutElastic: {
        // The period counts in the time of one half, so 0.45 here spans 0.225 of the whole ease.
        const Elastic e = elastic(params, 0.45f);
        return inOut(t, [&e](float u) { return u > 0.0f ? inElastic(u, e) : 0.0f; });
    }
    case Ease::InBounce:
        return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return inOut(t, [](float u) { return 1.0f - outBounce(1.0f - u); });
    }
    // Reached only by a value that matches no enumerator, which then moves linearly.
    return t;
}

} // namespace kr
