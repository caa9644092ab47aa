#pragma once

#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class UiRect;

// Breathes a rect's scale around its authored scale along a sine (the post-game Continue button,
// pulsed by enabling this component). Runs in game time.
class UITransformPulse : public Component {
public:
    UiRect* target = nullptr; // what pulses; the canvas rect named after its object when null
    float speed = 1.0f;       // radians of the sine per second
    float amplitude = 0.1f;   // fraction of the start scale
    float time = 0.0f;

    void onBegin() override;
    void onFrame() override;

private:
    Ref<UiRect> pulsed_; // `target`, while it is on the canvas
    Vec2 startScale_{1.0f, 1.0f};
};

} // namespace kr
