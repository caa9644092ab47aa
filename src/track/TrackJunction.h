#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class Collider;
class ITrackFollower;
class SplinePath;

// A trigger volume at the mouth of a branch. A closed junction moves every kart that enters onto the
// branch; an open one only offers the switch: the opponents roll their own dice and the player gets a
// switch window in which a drag toward the branch's side changes lanes.
class TrackJunction : public Component {
public:
    static constexpr float kHideIndicatorDelaySeconds = 0.3f;

    Ref<SplinePath> junctionTargetTrack; // the branch this junction leads onto
    bool openJunction = false;
    bool leftTurn = false;      // the branch lies to the left of the current lane
    Ref<SplinePath> jumpTarget; // optional: where a jump taken from here lands

    void onVolumeEnter(Collider& other) override;
    void onVolumeExit(Collider& other) override;

    // The kart controller on the collider's object or its ancestors, or null.
    static ITrackFollower* controllerOf(const Collider& collider);
};

} // namespace kr
