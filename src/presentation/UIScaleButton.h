#pragma once

#include "platform/scene/Component.h"

namespace kr {

class UiRect;

// Makes a button throb for attention: its rect grows to 1.1 and back, for ever.
class UIScaleButton : public Component {
public:
    static constexpr float kScale = 1.1f;
    static constexpr float kHalfBeatSeconds = 0.5f; // game time, one way

    UiRect* rect = nullptr; // its own rect; the canvas rect named after its object when null

    void onBegin() override;
};

} // namespace kr
