/*
 * Moves a rotation from its current value to a target given in Euler angles. begin must run before
 * the first apply: it samples the start and stores both ends as angles and as quaternions, and
 * apply blends one of these pairs, depending on the mode.
 */
#include "platform/tween/RotationDriver.h"

#include <cmath>
#include <utility>

namespace kr {
namespace {

// Slerp without the clamp of Quat::slerp, so overshooting eases swing past the target.
Quat slerpUnclamped(const Quat& a, const Quat& b, float t) {
    float cosTheta = Quat::dot(a, b);
    Quat end = b;
    // A quaternion and its negation are the same orientation; flipping one end takes the shorter
    // arc.
    if (cosTheta < 0.0f) {
        cosTheta = -cosTheta;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t;
    float wb = t;
    // Closer than this, sinTheta nears zero and the division breaks down, so the linear weights
    // stay.
    if (cosTheta < 0.9995f) {
        const float theta = std::acos(cosTheta);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quat{a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb}
        .normalized();
}

} // namespace

RotationDriver::RotationDriver(std::function<Quat()> getter, std::function<void(const Quat&)> setter,
                               const Vec3& toEuler, RotateMode mode)
    : getter_(std::move(getter)), setter_(std::move(setter)), toEuler_(toEuler), mode_(mode) {}

void RotationDriver::begin(bool relative) {
    fromRotation_ = getter_ ? getter_() : Quat::identity();
    fromEuler_ = fromRotation_.eulerAngles();
    endEuler_ = relative ? fromEuler_ + toEuler_ : toEuler_;
    endRotation_ = Quat::euler(endEuler_);
}

void RotationDriver::apply(float progress) {
    if (!setter_) {
        return;
    }
    if (mode_ == RotateMode::FullTurn) {
        // Blending angles keeps whole turns: yaw 0 to 1080 passes 540 halfway, whereas the end
        // quaternions describe one orientation.
        setter_(Quat::euler(Vec3::lerpUnclamped(fromEuler_, endEuler_, progress)));
    } else {
        setter_(slerpUnclamped(fromRotation_, endRotation_, progress));
    }
}

} // namespace kr
