#pragma once

#include "platform/scene/Ref.h"
#include "platform/tween/TweenDriver.h"
#include "platform/tween/TweenSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kr {

class SceneObject;

// One running interpolation: timing, ease, loops, callbacks and the liveness of what it touches.
// TweenManager owns tweens; game code holds TweenHandles.
class Tween {
public:
    // `bornFrame`: the engine frame it was made in; it first advances in a later frame, so its time
    // counts from the moment it was made (like a frame task's wait).
    Tween(uint64_t id, std::unique_ptr<TweenDriver> driver, uint64_t bornFrame);

    uint64_t id() const { return id_; }
    uint64_t bornFrame() const { return bornFrame_; }
    bool finished() const { return finished_; }
    bool started() const { return started_; }

    TweenSettings settings;

    // The tween stops silently once any linked object or component is destroyed (or a linked object
    // is marked for destruction), so it never touches freed memory.
    void link(LifeToken life, const SceneObject* object = nullptr);
    bool linksAlive() const;

    // Advances by `seconds` of its own clock (scaled or real, as its settings say).
    void advance(double seconds);
    // Jumps to the end value and runs the completion callback, once. A tween whose links are gone
    // just stops.
    void complete();
    // Stops where it is, without callbacks.
    void kill() { finished_ = true; }

private:
    struct Link {
        LifeToken life;
        const SceneObject* object = nullptr;
    };

    float easedProgress(double loopFraction) const;
    void start();
    // Progress at the end of the last loop: a yoyo with an even loop count ends where it began.
    float finalProgress() const;
    void finish(float progress);

    uint64_t id_;
    std::unique_ptr<TweenDriver> driver_;
    uint64_t bornFrame_;
    std::vector<Link> links_;
    double delayElapsed_ = 0.0;
    double elapsed_ = 0.0;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace kr
