#pragma once

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/tween/RotateMode.h"
#include "platform/tween/TweenDriver.h"

#include <functional>

namespace kr {

// Turns a rotation toward Euler angles (degrees, roll Z then pitch X then yaw Y), either the
// shortest way or through the whole difference of the angles.
class RotationDriver final : public TweenDriver {
public:
    RotationDriver(std::function<Quat()> getter, std::function<void(const Quat&)> setter, const Vec3& toEuler,
                   RotateMode mode);

    void begin(bool relative) override;
    void apply(float progress) override;

private:
    std::function<Quat()> getter_;
    std::function<void(const Quat&)> setter_;
    Vec3 toEuler_;
    RotateMode mode_;
    Quat fromRotation_;
    Quat endRotation_;
    Vec3 fromEuler_;
    Vec3 endEuler_;
};

} // namespace kr
