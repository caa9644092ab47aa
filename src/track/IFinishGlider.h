#pragma once

#include "core/ManagerInterface.h"
#include "platform/core/CallbackList.h"
#include "platform/math/Vec3.h"

namespace kr {

// The player's kart as the finish collectibles see it: when its finish glide starts, where it is,
// and how its glide falls and carries it forward. The player's controller implements it; the track
// may not name the karts.
class IFinishGlider : public ManagerInterface<IFinishGlider> {
public:
    virtual ~IFinishGlider() = default;

    // Invoked with the descent slope when the finish glide starts.
    virtual CallbackList<float>& FinishGlideStarted() = 0;
    virtual Vec3 GliderBodyPosition() const = 0;
    // Sink speed and forward speed of the finish glide, units per second.
    virtual float GlidingFinishGravity() const = 0;
    virtual float FlyingAcceleration() const = 0;
};

} // namespace kr
