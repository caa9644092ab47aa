#pragma once

#include "platform/math/Curve.h"
#include "platform/scene/Component.h"

namespace kr {

class UiRect;

// A coin icon that flies across the screen into a counter, then removes itself (its rect and its
// object). The creator places `rect` and sets `target` before the coin's first frame.
class CoinPickup : public Component {
public:
    UiRect* rect = nullptr;   // its own rect
    UiRect* target = nullptr; // where it goes; its own rect makes it only spread out and vanish
    float duration = 0.6f;
    Curve velocity;       // fraction of the way to the target over [0, 1]
    Curve scale;          // scale factor over [0, 1]; at least three keys
    Curve spreadVelocity; // per-frame approach to the spread point over [0, 1]
    float spread = 0.2f;  // spread radius as a fraction of half the screen width
    float verticalOffset = 0.0f;
    float delay = 0.1f; // longest random wait before the flight, seconds

    void onBegin() override;
};

} // namespace kr
