#pragma once

#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace kr {

class UiRect;

// A button whose face sinks while it is held, like a key being pressed. It listens to its own rect's
// button; the face that moves may be another rect (the button's top over a fixed shadow).
class Button3D : public Component {
public:
    UiRect* rect = nullptr; // its own rect, with the button; the canvas rect named after its object when null
    UiRect* target = nullptr;           // the face that sinks; its own rect when null
    float onClickOffset = 12.0f;        // canvas units the face goes down
    bool overrideDisplayActive = false; // stays sunk after the finger lifts

    void onBegin() override;

    // Sinks the face (true) or brings it back up (false).
    void SetDisplayActive(bool active);

private:
    Ref<UiRect> face_; // `target`, while it is on the canvas
    Vec2 initialPosition_;
};

} // namespace kr
