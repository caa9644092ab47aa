#pragma once

#include "platform/core/CallbackList.h"
#include "platform/math/Vec3.h"

namespace kr {

class TrackJunction;

// The player's kart as the shortcut collectibles see it: where it is at the top of a lane-switch
// jump, through which junction it jumped and how its fan glide slopes. The player's controller
// implements it; the track may not name it.
class IShortcutJumper {
public:
    virtual ~IShortcutJumper() = default;

    virtual Vec3 JumpBodyPosition() const = 0;
    virtual TrackJunction* JumpJunction() const = 0;
    virtual float JumpGlidingGravity() const = 0;         // sink speed, units per second
    virtual float JumpGlidingDefaultVelocity() const = 0; // forward speed, units per second
    // Raised at the top of every lane-switch jump.
    virtual CallbackList<>& ShortcutJumpPeak() = 0;
};

} // namespace kr
