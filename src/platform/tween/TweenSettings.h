#pragma once

#include "platform/math/Curve.h"
#include "platform/tween/Ease.h"

#include <functional>
#include <optional>

namespace kr {

enum class LoopType {
    Restart, // each loop jumps back to the start value
    Yoyo,    // every other loop plays backward
};

// How one tween plays. Set through TweenHandle's chainable setters.
struct TweenSettings {
    float durationSeconds = 0.0f; // of one loop
    float delaySeconds = 0.0f;    // before the first loop; the start value is read when it ends
    int loops = 1;                // -1: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    EaseParams easeParams;
    std::optional<Curve> easeCurve;   // progress over normalised time; replaces `ease` when set
    bool realTime = false;            // true: ignores the time scale
    bool relative = false;            // true: the end value is an offset from the start value
    const void* target = nullptr;     // what completeAll/killAll match
    std::function<void()> onUpdate;   // after every change of the value
    std::function<void()> onComplete; // once, when the last loop ends or complete() is called
};

} // namespace kr
