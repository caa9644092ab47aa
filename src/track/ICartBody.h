#pragma once

#include "platform/math/Vec3.h"

namespace kr {

class ITrackFollower;
struct CartUtilityEffects;

// The kart body as the track objects see it: pads boost or slow it, obstacles play their bursts on
// it. The kart body (Cart) implements it; the track may not name it, since the karts sit above it.
class ICartBody {
public:
    virtual ~ICartBody() = default;

    // A duration of -1 stands for the kart's own boost duration; a multiplier of 0 or less slows.
    virtual void Boost(float strengthMultiplier, float duration, bool vfxBurst) = 0;
    virtual CartUtilityEffects& UtilityEffects() = 0;
    // Where coin pop-ups start on the screen.
    virtual Vec3 BodyPosition() const = 0;
    // The controller driving this kart; null while it has none.
    virtual ITrackFollower* TrackFollower() const = 0;
};

} // namespace kr
