#pragma once

#include "platform/math/Curve.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/FrameTask.h"
#include "platform/scene/Ref.h"

namespace kr {

class Cart;

// The spinning crown over the race leader. The roster offers it the leader every frame; when the
// leader changes it shrinks, jumps to the new wearer halfway through its animation and grows back,
// larger and higher over the player's kart. The change of hands tells the HUD whether the player
// leads and, when the player has just taken the lead, sends the runner-up into a forced catch-up.
//
// Until the change of hands the wearer is still the old one, so every frame's offer of the new
// leader starts another change (and another animation); each, when it lands, notifies again.
class Crown : public Component {
public:
    Vec3 offset;                        // from the wearer's cartBase; y is set on each change of hands
    float defaultHeightOffset = 0.0f;   // units of offset.y over an opponent
    float playerHeightOffset = 0.0f;    // and over the player
    float playerScaleMultiplier = 1.0f; // size over the player
    float rotationSpeed = 0.0f;         // degrees per second about the world up axis
    float reassignDuration = 0.0f;      // seconds of the change-of-hands animation
    Curve reassignScale;                // scale factor over the animation's normalised time
    bool wasInEnemyPossession = false;  // an opponent has worn it; never cleared

    void onBegin() override;
    void onAfterFrame() override;

    void SetTarget(Cart* target);
    Cart* target() const { return target_.get(); }
    float currentScaleMultiplier() const { return currentScaleMultiplier_; }
    const Vec3& startScale() const { return startScale_; }

private:
    FrameTask Reassing(); // sic: the change-of-hands animation
    void ChangeHands(Cart* kart);

    Ref<Cart> target_;
    Vec3 startScale_ = Vec3::one();
    float currentScaleMultiplier_ = 1.0f;
};

} // namespace kr
