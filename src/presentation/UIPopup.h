#pragma once

#include "platform/math/Curve.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/scene/FrameTask.h"
#include "platform/scene/Ref.h"

namespace kr {

class UiRect;

// A popup that scales in at a screen point (the coin reward of a knock-out, the landing multiplier)
// and stays until its race ends. The creator sets `screenPosition` before the popup's first frame.
class UIPopup : public Component {
public:
    static constexpr float kScaleInSeconds = 1.0f; // game time

    Curve scale;                   // scale factor over [0, 1] of the scale-in second
    UiRect* rect = nullptr;        // its own rect; the canvas rect named after its object when null
    UiRect* popupParent = nullptr; // where it moves to at its start; the HUD's popup parent when null
    Vec2 screenPosition;           // window pixels

    void onBegin() override;

private:
    FrameTask ScaleIn();

    Ref<UiRect> own_; // `rect`, while it is on the canvas
    Vec2 initialScale_{1.0f, 1.0f};
};

} // namespace kr
