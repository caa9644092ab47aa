#pragma once

namespace kr {

// The standard easing equations: each maps normalised time [0, 1] to progress that starts at 0 and
// ends at 1. Back and elastic overshoot on the way.
// clang-format off
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Shape parameters of the eases that have them; the others ignore both.
struct EaseParams {
    float overshoot = 1.70158f; // back: how far past the ends it swings (1.70158 is about 10%)
    float amplitude = 1.0f;     // elastic: peak height; below 1 counts as 1
    float period = 0.0f;        // elastic: oscillation period in normalised time; 0 = 0.3 (0.45 in-out)
};

// Progress at normalised time t. t is clamped to [0, 1] (NaN reads as 0), so both ends are exact.
float evaluateEase(Ease ease, float t, const EaseParams& params = {});

} // namespace kr
