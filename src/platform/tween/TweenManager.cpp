/*
 * Owns the running tweens and advances them once per tween phase. The factory methods wrap a
 * getter and setter in a driver and pass it to add(), which appends a tween with the next id and
 * returns a handle. Ending a tween only marks it finished; sweep() later takes it out of the list
 * and frees it. The counter busy_ is raised while tween code may be on the stack, and sweep() does
 * nothing until it is back at zero. The list must stay sorted by id, because find() searches it by
 * halves.
 */
#include "platform/tween/TweenManager.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/RotationDriver.h"
#include "platform/tween/Tween.h"
#include "platform/tween/ValueDriver.h"

#include <algorithm>

namespace kr {

// Handles get weak pointers to this shared cell, not to the manager itself, so they can tell when
// it is gone.
TweenManager::TweenManager() : self_(std::make_shared<TweenManager*>(this)) {
    if (Engine* engine = Engine::current()) {
        time_ = &engine->time();
    }
}

TweenManager::~TweenManager() {
    // Handles go dark before the tweens (and whatever their callbacks hold) are freed.
    self_.reset();
    // Not lowered again: a capture's destructor that calls the manager directly must not start a
    // sweep while the list is being cleared.
    ++busy_;
    tweens_.clear();
}

TweenManager& TweenManager::of(Engine& engine) {
    TweenManager& manager = engine.ensureService<TweenManager>();
    // Set on each call, so a manager built while no engine was current still gets the engine's
    // clock.
    manager.time_ = &engine.time();
    return manager;
}

TweenHandle TweenManager::move(SceneNode& node, const Vec3& to, float durationSeconds) {
    // The lambdas keep a bare pointer to the node. It is the link made in addNodeTween that ties
    // the tween's life to the node's object; the other node tweens below rely on it too.
    SceneNode* n = &node;
    return addNodeTween(node,
                        std::make_unique<ValueDriver<Vec3>>([n] { return n->position(); },
                                                            [n](const Vec3& p) { n->setPosition(p); }, to),
                        durationSeconds);
}

TweenHandle TweenManager::moveLocal(SceneNode& node, const Vec3& to, float durationSeconds) {
    SceneNode* n = &node;
    return addNodeTween(node,
                        std::make_unique<ValueDriver<Vec3>>([n] { return n->localPosition(); },
                                                            [n](const Vec3& p) { n->setLocalPosition(p); },
                                                            to),
                        durationSeconds);
}

TweenHandle TweenManager::rotate(SceneNode& node, const Vec3& toEuler, float durationSeconds,
                                 RotateMode mode) {
    SceneNode* n = &node;
    return addNodeTween(node,
                        std::make_unique<RotationDriver>([n] { return n->rotation(); },
                                                         [n](const Quat& r) { n->setRotation(r); }, toEuler,
                                                         mode),
                        durationSeconds);
}

TweenHandle TweenManager::rotateLocal(SceneNode& node, const Vec3& toEuler, float durationSeconds,
                                      RotateMode mode) {
    SceneNode* n = &node;
    return addNodeTween(node,
                        std::make_unique<RotationDriver>([n] { return n->localRotation(); },
                                                         [n](const Quat& r) { n->setLocalRotation(r); },
                                                         toEuler, mode),
                        durationSeconds);
}

TweenHandle TweenManager::scale(SceneNode& node, const Vec3& to, float durationSeconds) {
    SceneNode* n = &node;
    return addNodeTween(node,
                        std::make_unique<ValueDriver<Vec3>>([n] { return n->localScale(); },
                                                            [n](const Vec3& s) { n->setLocalScale(s); }, to),
                        durationSeconds);
}

TweenHandle TweenManager::value(std::function<float()> getter, std::function<void(float)> setter, float to,
                                float durationSeconds) {
    // Adapts a setter taking a float by value to the driver's const reference. An empty setter
    // stays empty, because the driver tests for that; a lambda around an empty function would pass
    // the test and throw when called.
    std::function<void(const float&)> set;
    if (setter) {
        set = [setter = std::move(setter)](const float& v) { setter(v); };
    }
    return add(std::make_unique<ValueDriver<float>>(std::move(getter), std::move(set), to), durationSeconds,
               nullptr);
}

TweenHandle TweenManager::value(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter,
                                const Vec3& to, float durationSeconds) {
    return add(std::make_unique<ValueDriver<Vec3>>(std::move(getter), std::move(setter), to), durationSeconds,
               nullptr);
}

TweenHandle TweenManager::value(std::function<Color()> getter, std::function<void(const Color&)> setter,
                                const Color& to, float durationSeconds) {
    return add(std::make_unique<ValueDriver<Color>>(std::move(getter), std::move(setter), to),
               durationSeconds, nullptr);
}

TweenHandle TweenManager::fade(std::function<float()> getAlpha, std::function<void(float)> setAlpha,
                               float toAlpha, float durationSeconds) {
    return value(std::move(getAlpha), std::move(setAlpha), toAlpha, durationSeconds);
}

TweenHandle TweenManager::delayedCall(float seconds, std::function<void()> callback, bool realTime) {
    // The wait is the tween's duration, not its delay, and there is no driver as no value changes.
    // The callback is the completion callback, so completing the tween early runs it early and
    // killing the tween drops it.
    TweenHandle handle = add(nullptr, seconds, nullptr);
    Tween& tween = *tweens_.back();
    tween.settings.ease = Ease::Linear;
    tween.settings.realTime = realTime;
    tween.settings.onComplete = std::move(callback);
    return handle;
}

TweenHandle TweenManager::add(std::unique_ptr<TweenDriver> driver, float durationSeconds,
                              const void* target) {
    // Ids only grow and new tweens go to the back, which keeps the list in id order. Counting
    // starts at 1, so the id 0 of a default handle matches no tween.
    const uint64_t id = nextId_++;
    auto tween = std::make_unique<Tween>(id, std::move(driver), currentFrame());
    tween->settings.durationSeconds = durationSeconds;
    tween->settings.target = target;
    tweens_.push_back(std::move(tween));
    return TweenHandle{self_, id};
}

TweenHandle TweenManager::addNodeTween(SceneNode& node, std::unique_ptr<TweenDriver> driver,
                                       float durationSeconds) {
    TweenHandle handle = add(std::move(driver), durationSeconds, &node);
    const SceneObject& object = node.object();
    // back() is still the tween add() has just appended, as nothing in between can add another.
    tweens_.back()->link(object.lifeToken(), &object);
    return handle;
}

// Finds the first tween whose id is not below the key, then checks that it is the one. With ids 3,
// 5 and 8, a search for 6 stops at 8 and gives null. A finished tween that has not been swept yet
// counts as gone.
Tween* TweenManager::find(uint64_t id) const {
    const auto it =
        std::lower_bound(tweens_.begin(), tweens_.end(), id,
                         [](const std::unique_ptr<Tween>& t, uint64_t key) { return t->id() < key; });
    if (it == tweens_.end() || (*it)->id() != id || (*it)->finished()) {
        return nullptr;
    }
    return it->get();
}

void TweenManager::complete(uint64_t id) {
    if (Tween* t = find(id)) {
        // The completion callback may kill or complete tweens, and each of those calls ends in
        // sweep(). Raising busy_ keeps this tween from being freed while its own complete() is
        // still running.
        ++busy_;
        t->complete();
        --busy_;
        sweep();
    }
}

void TweenManager::kill(uint64_t id) {
    if (Tween* t = find(id)) {
        t->kill();
        sweep();
    }
}

std::vector<uint64_t> TweenManager::running(const void* target) const {
    std::vector<uint64_t> ids;
    // Value tweens and delayed calls start with a null target; without this check a null argument
    // would match all of them at once.
    if (target == nullptr) {
        return ids;
    }
    for (const auto& t : tweens_) {
        if (!t->finished() && t->settings.target == target) {
            ids.push_back(t->id());
        }
    }
    return ids;
}

int TweenManager::completeAll(const void* target) {
    // Ids, not pointers: a completion callback may start tweens (even on the same target), which
    // belong to the next round and are left running.
    const std::vector<uint64_t> ids = running(target);
    int count = 0;
    ++busy_;
    for (const uint64_t id : ids) {
        // Looked up again for each id, because the callback of an earlier tween may have ended
        // this one. If the first of two tweens kills the second, the result is 1.
        if (Tween* t = find(id)) {
            t->complete();
            ++count;
        }
    }
    --busy_;
    sweep();
    return count;
}

int TweenManager::killAll(const void* target, bool complete) {
    if (complete) {
        return completeAll(target);
    }
    const std::vector<uint64_t> ids = running(target);
    for (const uint64_t id : ids) {
        find(id)->kill();
    }
    sweep();
    return static_cast<int>(ids.size());
}

void TweenManager::clear() {
    for (const auto& t : tweens_) {
        // The tween's own kill(), not the manager's: that one sweeps and would shrink the list
        // under this loop.
        t->kill();
    }
    sweep();
}

bool TweenManager::isTweening(const void* target) const {
    return !running(target).empty();
}

size_t TweenManager::activeCount() const {
    // The size of the list would be too high during a callback, when finished tweens still wait
    // for the sweep.
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const std::unique_ptr<Tween>& t) { return !t->finished(); }));
}

uint64_t TweenManager::currentFrame() const {
    return time_ != nullptr ? time_->frameCount() : phases_;
}

void TweenManager::onTweenPhase(float scaledSeconds, float realSeconds) {
    // Counted before the frame is read. Without a clock, a tween made before the first phase is
    // born in frame 0 and already advances in phase 1, while one made by a callback in phase 1
    // waits for phase 2.
    ++phases_;
    const uint64_t frame = currentFrame();
    ++busy_;
    // Index loop over the tweens that existed when the phase began: callbacks may add more.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // A reference to the tween, not to its slot: a callback that adds tweens may make the
        // vector reallocate, but the tween itself stays where it is.
        Tween& t = *tweens_[i];
        // A tween made in frame 7 is passed over in the phase of frame 7 and first advances in
        // frame 8.
        if (t.finished() || t.bornFrame() >= frame) {
            continue;
        }
        t.advance(t.settings.realTime ? realSeconds : scaledSeconds);
    }
    --busy_;
    sweep();
}

void TweenManager::sweep() {
    if (busy_ > 0) {
        return;
    }
    // Stable, so the survivors keep the id order find() needs: with 2 and 4 finished, 1 2 3 4
    // becomes 1 3 followed by 2 4.
    const auto firstDead = std::stable_partition(
        tweens_.begin(), tweens_.end(), [](const std::unique_ptr<Tween>& t) { return !t->finished(); });
    if (firstDead == tweens_.end()) {
        return;
    }
    // The finished tweens move to a local list first, so the member list is whole again before any
    // captured object's destructor runs.
    std::vector<std::unique_ptr<Tween>> dead(std::make_move_iterator(firstDead),
                                             std::make_move_iterator(tweens_.end()));
    tweens_.erase(firstDead, tweens_.end());
    // Freeing a tween frees its callbacks' captures, whose destructors might reach back in here.
    ++busy_;
    dead.clear();
    --busy_;
}

} // namespace kr
