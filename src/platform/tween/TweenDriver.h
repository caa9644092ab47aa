#pragma once

namespace kr {

// What a tween animates. The tween owns the timing; the driver reads the start value when the tween
// starts playing and writes the value for an eased progress (which may leave [0, 1] with back and
// elastic eases).
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    // `relative`: the driver's end value is an offset from the start value, not an absolute target.
    virtual void begin(bool relative) = 0;
    virtual void apply(float progress) = 0;
};

} // namespace kr
