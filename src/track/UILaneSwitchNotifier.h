#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class Collider;
class TrackJunction;

// A larger sphere ahead of a junction that lights the HUD's lane indicator when the player's kart
// comes near: the arrow of the lane the kart is on.
class UILaneSwitchNotifier : public Component {
public:
    Ref<TrackJunction> trackJunction; // the junction among this object's ancestors

    void onCreate() override;
    void onVolumeEnter(Collider& other) override;

    // Which arrow the indicator lights for this junction: the lane the kart is on now, so the
    // opposite side of the branch.
    bool indicatorShowsLeft() const;
};

} // namespace kr
