#pragma once

namespace kr {

// The kart that takes a lane switch by steering, inside the window an open junction gives it, and
// whose steering re-anchors when a closed junction moves it: the player's controller. The junctions
// and their lane indicator ask for this; the opponents roll their own dice instead.
class ILaneSwitchTaker {
public:
    virtual ~ILaneSwitchTaker() = default;

    virtual void SetLaneSwitchPossible(bool possible) = 0;
    virtual void ForceUpdateTrackPosition() = 0;
};

} // namespace kr
