#pragma once

#include "platform/math/Curve.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class UiRect;

// Sways a hint picture (the pointing hand) from side to side around where it was authored. It runs
// in game time, so it slows down with the slow-motion hints it belongs to.
class Tutorial : public Component {
public:
    UiRect* rect = nullptr;   // its own rect; the canvas rect named after its object when null
    Curve position;           // horizontal offset factor over curve time; its wrap mode repeats the sway
    float amplitude = 100.0f; // canvas units per unit of `position`
    float speed = 1.0f;       // curve time per second
    float time = 0.0f;

    void onBegin() override;
    void onFrame() override;

private:
    Ref<UiRect> swayed_; // `rect`, while it is on the canvas
    float startPositionX_ = 0.0f;
};

} // namespace kr
