#pragma once

#include "platform/math/Curve.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSettings.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kr {

class Component;
class SceneObject;
class Tween;
class TweenManager;

// A weak, id-based reference to a tween. Every call is safe after the tween has ended (or its
// manager is gone): setters then do nothing and isActive() is false. Setters chain:
//
//   tweens.move(node, goal, 0.5f).setEase(Ease::OutBack).setDelay(0.1f).onComplete([] { ... });
//
// Timing setters (delay, loops, real time, relative) are meant for the moment the tween is made;
// ease, target and callbacks can change while it runs.
class TweenHandle {
public:
    TweenHandle() = default;

    // True until the tween finishes, is completed or killed, or stops with its linked object.
    bool isActive() const;
    uint64_t id() const { return id_; }

    TweenHandle& setEase(Ease ease);
    // Back: `overshootOrAmplitude` is the overshoot. Elastic: the amplitude, and `period` (0 keeps
    // the usual period). Other eases ignore both.
    TweenHandle& setEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
    // Progress read from a curve over normalised time [0, 1].
    TweenHandle& setEase(const Curve& curve);
    TweenHandle& setDelay(float seconds);
    // `count` loops of the duration each; -1 loops for ever.
    TweenHandle& setLoops(int count, LoopType type = LoopType::Restart);
    // Real time ignores the time scale (a time scale of 0 does not hold the tween).
    TweenHandle& setRealTime(bool realTime = true);
    // The tween's end value becomes an offset added to the start value.
    TweenHandle& setRelative(bool relative = true);
    // What completeAll/killAll(target) match; node tweens start with their node as target.
    TweenHandle& setTarget(const void* target);
    // Stops the tween silently when the object or component is destroyed. Node tweens are linked to
    // their node's object already; link value tweens and delayed calls to what their callbacks touch.
    TweenHandle& setLink(const SceneObject& object);
    TweenHandle& setLink(const Component& component);
    TweenHandle& setLink(LifeToken life);
    TweenHandle& onUpdate(std::function<void()> callback);
    TweenHandle& onComplete(std::function<void()> callback);

    // Jumps to the end value and runs the completion callback once.
    void complete();
    // Stops where it is without callbacks, or completes it if asked.
    void kill(bool complete = false);

private:
    friend class TweenManager;
    TweenHandle(std::weak_ptr<TweenManager*> manager, uint64_t id) : manager_(std::move(manager)), id_(id) {}

    // The running tween, or null.
    Tween* tween() const;
    TweenManager* manager() const;

    std::weak_ptr<TweenManager*> manager_;
    uint64_t id_ = 0;
};

} // namespace kr
