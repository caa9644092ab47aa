#pragma once

namespace kr {

// A kart the player's ram can knock out. The opponents' controller implements it; the player's
// controller finds it on the kart it touched without naming the opponents, which build on the karts.
class IKnockOutTarget {
public:
    virtual ~IKnockOutTarget() = default;

    // Flings the kart to the side of `direction`'s sign (+1 for 0) and takes it out of the race;
    // `_ForceFactor` (1 or more) scales the sideways part of the fling.
    virtual void KillBounce(float direction, float _ForceFactor) = 0;
};

} // namespace kr
