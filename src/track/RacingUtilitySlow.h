#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "track/RacingUtilitySlowType.h"

namespace kr {

class BoostPad;
class ICartBody;

// The show of a slowing pad under the player's kart (effect and sound by type) and, when
// destructible, its removal with the pad. Lives on the pad's own object. Opponents are slowed by the
// pad but leave it standing.
class RacingUtilitySlow : public Component {
public:
    RacingUtilitySlowType type = RacingUtilitySlowType::Puddle;
    bool isDestructable = true;
    int utilityInstances = 1; // cones in the group: the cone burst's particle count

    void onBegin() override;
    void Trigger(ICartBody& cart);

private:
    Ref<BoostPad> pad_;
    bool subscribed_ = false; // the pad's list cannot drop one listener, so this one stops listening
};

} // namespace kr
