#pragma once

#include "platform/math/Curve.h"
#include "platform/scene/Component.h"
#include "platform/scene/FrameTask.h"
#include "platform/scene/Ref.h"

#include <functional>

namespace kr {

class UiRect;

// A coin icon that flies across the screen into a counter, then removes itself (its rect and its
// object). The creator places `rect` and sets `target` before the coin's first frame.
//
// The flight is in window pixels: the start point first drifts toward a random point around it
// (the burst), while the coin travels from that drifting start toward the target's pivot.
class CoinPickup : public Component {
public:
    UiRect* rect = nullptr;      // its own rect; the canvas rect named after its object when null
    UiRect* target = nullptr;    // where it goes; its own rect makes it only spread out and vanish
    float duration = 0.6f;       // seconds of game time
    Curve velocity;              // fraction of the way to the target over [0, 1]
    Curve scale;                 // scale factor over [0, 1]; at least three keys
    Curve spreadVelocity;        // per-frame approach to the spread point over [0, 1]
    float spread = 0.2f;         // spread radius as a fraction of half the screen width
    float verticalOffset = 0.0f; // depth offset of the start point; nothing on a flat canvas
    float delay = 0.1f;          // longest random wait before the flight, seconds

    // Set by a pool: a coin that lands is offered to it, and switched off instead of removed when
    // the pool takes it (true).
    std::function<bool(CoinPickup&)> landed;

    void onBegin() override;
    // Flies again, a reused coin: from its next frame on, as a new one would from its first.
    void Relaunch();

private:
    // Binds the rects and starts the flight; false (and the coin gone) without them.
    bool bindRects();
    FrameTask GoToDestination(bool waitAFrame);
    // Takes the coin away: its rect now, its object at the end of the frame.
    void vanish();

    // `rect` and `target` while they are on the canvas: the HUD may clear a panel under a flying coin.
    Ref<UiRect> own_;
    Ref<UiRect> goal_;
};

} // namespace kr
