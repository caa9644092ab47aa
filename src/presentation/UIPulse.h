#pragma once

#include "platform/math/Curve.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

struct UiImage;
class UiRect;

// Pulses a picture's alpha along a curve (a glow behind a reward, a blinking hint), keeping its
// colour. With unscaledTime it keeps pulsing while the game is slowed or stopped.
class UIPulse : public Component {
public:
    UiRect* rect = nullptr; // its own rect; the canvas rect named after its object when null
    float speed = 1.0f;     // curve time per second
    Curve alpha;            // alpha over curve time; its wrap mode repeats the pulse
    bool unscaledTime = false;
    float time = 0.0f;

    void onBegin() override;
    void onFrame() override;

private:
    Ref<UiRect> own_; // `rect`, while it is on the canvas: the image lives in it
    UiImage* image_ = nullptr;
};

} // namespace kr
