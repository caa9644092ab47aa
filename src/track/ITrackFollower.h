#pragma once

namespace kr {

class SplinePath;
class TrackJunction;

// A kart's controller as the track sees it: a closed junction moves it onto the branch, an open one
// offers it the switch; fans throw it into a glide and the finish ramp launches it. Every kart
// controller implements it; the track may not name them.
class ITrackFollower {
public:
    virtual ~ITrackFollower() = default;

    virtual void SetActiveTrackSpline(SplinePath* spline) = 0;
    virtual void OnLaneSwitchEnter(TrackJunction* junction) = 0;

    // A wind fan (isFinish false) or the finish glide (true). The empty bodies only keep controllers
    // compiling until the glides land; the player's and the opponents' controllers override them.
    virtual void Glide(bool isFinish) { (void)isFinish; }
    // The end of the finish ramp: the kart leaves the track for its finish glide.
    virtual void FinishJump() {}
    // Track objects that only act for the player (bursting obstacles, coins) ask this.
    virtual bool IsPlayer() const { return false; }
};

} // namespace kr
