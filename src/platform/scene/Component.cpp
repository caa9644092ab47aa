/*
 * Moves a component through its life by comparing what its object and its own flags allow with
 * what it has already been told. refreshLiveness does that comparison and runs the hooks for each
 * change, while markDead closes the life for good. Flags are set before their hooks run, so a hook
 * that leads back here does not fire twice.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace kr {

Component::~Component() {
    life_.end();
}

SceneNode& Component::node() const {
    return object_->node();
}
Scene& Component::scene() const {
    return object_->scene();
}
Engine& Component::engine() const {
    return object_->scene().engine();
}
Time& Component::time() const {
    return engine().time();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    refreshLiveness();
}

TaskHandle Component::startTask(FrameTask task) {
    // Tasks may start from onCreate, before the component is live, as long as it is about to be.
    const bool canRun = object_ != nullptr && !object_->constructing_ && !object_->pendingDestroy_ &&
                        enabled_ && object_->activeInHierarchy();
    if (!canRun) {
        return {};
    }
    TaskHandle handle = tasks_.start(std::move(task));
    // A task may already have finished in its first step, leaving nothing to list.
    if (!tasks_.empty() && !taskOwner_) {
        object_->scene().updates_.noteTaskOwner(*this);
    }
    return handle;
}

void Component::refreshLiveness() {
    if (object_ == nullptr || object_->constructing_) {
        return;
    }
    auto objectLive = [this] { return object_->activeInHierarchy() && !object_->pendingDestroy_; };
    if (!created_ && objectLive()) {
        created_ = true;
        onCreate();
    }
    // Checked afresh, since onCreate may have disabled the component or its object.
    const bool shouldBeLive = created_ && enabled_ && objectLive();
    if (shouldBeLive && !live_) {
        live_ = true;
        if (!begun_) {
            object_->scene().updates_.noteLive(*this);
        }
        onEnabled();
    } else if (!shouldBeLive && live_) {
        live_ = false;
        tasks_.stopAll();
        onDisabled();
    }
}

void Component::ensureBegun() {
    if (!begun_) {
        begun_ = true;
        onBegin();
    }
}

void Component::markDead() {
    if (live_) {
        live_ = false;
        tasks_.stopAll();
        onDisabled();
    }
    // Also ends tasks started in onCreate by a component that never became live.
    tasks_.stopAll();
    if (created_) {
        onDestroyed();
    }
    life_.end();
}

} // namespace kr
