#pragma once

namespace kr {

class SplinePath;
class TrackJunction;

// A kart's controller as the track's junctions see it: a closed junction moves it onto the branch,
// an open one offers it the switch. Every kart controller implements it; the track may not name them.
class ITrackFollower {
public:
    virtual ~ITrackFollower() = default;

    virtual void SetActiveTrackSpline(SplinePath* spline) = 0;
    virtual void OnLaneSwitchEnter(TrackJunction* junction) = 0;
};

} // namespace kr
