#pragma once

#include "platform/tween/TweenDriver.h"

#include <functional>
#include <utility>

namespace kr {

// Animates any value that can be added, subtracted and scaled (float, Vec3, Color) through a getter
// and a setter.
template <typename T> class ValueDriver final : public TweenDriver {
public:
    ValueDriver(std::function<T()> getter, std::function<void(const T&)> setter, const T& to)
        : getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}

    void begin(bool relative) override {
        from_ = getter_ ? getter_() : T{};
        end_ = relative ? from_ + to_ : to_;
    }
    // Unclamped on purpose: overshooting eases extrapolate past the end.
    void apply(float progress) override {
        if (setter_) {
            setter_(from_ + (end_ - from_) * progress);
        }
    }

private:
    std::function<T()> getter_;
    std::function<void(const T&)> setter_;
    T to_;
    T from_{};
    T end_{};
};

} // namespace kr
