/*
 * Reaches a tween through its manager by id, so holding a handle never keeps a tween or a manager
 * alive. Each setter looks the tween up afresh, writes into its settings or links it, and returns
 * the handle for chaining. Completing and killing go to the manager instead of the tween, because
 * the manager also decides when finished tweens may be freed.
 */
#include "platform/tween/TweenHandle.h"

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace kr {

// The weak pointer leads to a small shared cell that holds the manager's address. The manager
// drops that cell first in its destructor, so lock() fails from then on, as it does for a
// default-made handle.
TweenManager* TweenHandle::manager() const {
    const auto manager = manager_.lock();
    return manager ? *manager : nullptr;
}

Tween* TweenHandle::tween() const {
    TweenManager* m = manager();
    return m != nullptr ? m->find(id_) : nullptr;
}

bool TweenHandle::isActive() const {
    return tween() != nullptr;
}

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (Tween* t = tween()) {
        t->settings.ease = ease;
        // A curve left in place would win over the ease just chosen. The ease parameters are not
        // reset here, so numbers from an earlier call with an overshoot or amplitude stay in the
        // settings.
        t->settings.easeCurve.reset();
    }
    return *this;
}

TweenHandle& TweenHandle::setEase(Ease ease, float overshootOrAmplitude, float period) {
    if (Tween* t = tween()) {
        t->settings.ease = ease;
        t->settings.easeCurve.reset();
        // One number fills both fields, since the chosen ease decides which of them matters.
        t->settings.easeParams.overshoot = overshootOrAmplitude;
        t->settings.easeParams.amplitude = overshootOrAmplitude;
        t->settings.easeParams.period = period;
    }
    return *this;
}

TweenHandle& TweenHandle::setEase(const Curve& curve) {
    if (Tween* t = tween()) {
        t->settings.easeCurve = curve;
    }
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    if (Tween* t = tween()) {
        t->settings.delaySeconds = seconds;
    }
    return *this;
}

TweenHandle& TweenHandle::setLoops(int count, LoopType type) {
    if (Tween* t = tween()) {
        t->settings.loops = count;
        t->settings.loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::setRealTime(bool realTime) {
    if (Tween* t = tween()) {
        t->settings.realTime = realTime;
    }
    return *this;
}

TweenHandle& TweenHandle::setRelative(bool relative) {
    if (Tween* t = tween()) {
        t->settings.relative = relative;
    }
    return *this;
}

TweenHandle& TweenHandle::setTarget(const void* target) {
    if (Tween* t = tween()) {
        t->settings.target = target;
    }
    return *this;
}

TweenHandle& TweenHandle::setLink(const SceneObject& object) {
    if (Tween* t = tween()) {
        t->link(object.lifeToken(), &object);
    }
    return *this;
}

TweenHandle& TweenHandle::setLink(const Component& component) {
    if (Tween* t = tween()) {
        // Its object too: a component whose object is marked for destruction gets no more hooks.
        t->link(component.lifeToken(), &component.object());
    }
    return *this;
}

TweenHandle& TweenHandle::setLink(LifeToken life) {
    if (Tween* t = tween()) {
        t->link(std::move(life));
    }
    return *this;
}

TweenHandle& TweenHandle::onUpdate(std::function<void()> callback) {
    if (Tween* t = tween()) {
        t->settings.onUpdate = std::move(callback);
    }
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
    if (Tween* t = tween()) {
        t->settings.onComplete = std::move(callback);
    }
    return *this;
}

void TweenHandle::complete() {
    if (TweenManager* m = manager()) {
        m->complete(id_);
    }
}

void TweenHandle::kill(bool complete) {
    if (TweenManager* m = manager()) {
        if (complete) {
            // By id through the manager, which holds back its sweep while the completion callback
            // runs.
            m->complete(id_);
        } else {
            m->kill(id_);
        }
    }
}

} // namespace kr
