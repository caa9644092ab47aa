#pragma once

#include "platform/scene/FrameTask.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TaskList.h"
#include "platform/scene/UpdateOrder.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kr {

class Collider;
struct Contact;
class Engine;
class Scene;
class SceneNode;
class SceneObject;
class Time;

// Base of every behaviour attached to a scene object. Override the hooks you need; the engine
// calls them in the order written down in Engine.cpp.
//
// Lifecycle: onCreate then onEnabled run when the component's object is first active in its scene
// (synchronously, before instantiate or setActive returns). onBegin runs once before the first
// onPhysicsStep or onFrame. Deactivation calls onDisabled and ends the component's frame tasks.
// Destruction is deferred to the end of the frame, where onDestroyed runs (only for components
// that were created).
//
// The empty defaults of onPhysicsStep, onFrame and onAfterFrame tell the engine that the component
// does without the hook, and it stops calling it: an override never calls them.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void onCreate() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onBegin() {}
    virtual void onPhysicsStep() { markUnused(UpdateOrder::Hook::PhysicsStep); }
    virtual void onFrame() { markUnused(UpdateOrder::Hook::Frame); }
    virtual void onAfterFrame() { markUnused(UpdateOrder::Hook::AfterFrame); }
    virtual void onVolumeEnter(Collider& /*other*/) {}
    virtual void onVolumeStay(Collider& /*other*/) {}
    virtual void onVolumeExit(Collider& /*other*/) {}
    virtual void onContactEnter(const Contact& /*contact*/) {}
    virtual void onContactStay(const Contact& /*contact*/) {}
    virtual void onContactExit(const Contact& /*contact*/) {}
    virtual void onDestroyed() {}
    virtual void onQuit() {}

    SceneObject& object() const { return *object_; }
    SceneNode& node() const;
    Scene& scene() const;
    Engine& engine() const;
    Time& time() const;

    // A disabled component gets no hooks and runs no tasks; its object stays as it is.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, created, on an object active in the scene, and not being destroyed.
    bool isLive() const { return live_; }
    bool created() const { return created_; }
    bool begun() const { return begun_; }

    // Starts a frame task owned by this component; its first step runs now. An owner that is not
    // live cannot run tasks, so the task is dropped and the handle is empty.
    TaskHandle startTask(FrameTask task);
    void stopAllTasks() { tasks_.stopAll(); }
    TaskList& tasks() { return tasks_; }

    LifeToken lifeToken() const { return life_; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    friend struct UpdateOrderAccess;

    void markUnused(UpdateOrder::Hook hook) {
        unusedHooks_ |= static_cast<uint8_t>(hook);
        ++unusedHookCalls_;
    }
    bool uses(UpdateOrder::Hook hook) const { return (unusedHooks_ & static_cast<uint8_t>(hook)) == 0; }
    void attach(SceneObject& owner) { object_ = &owner; }
    // Brings the component into step with its object's state: runs onCreate/onEnabled when it
    // becomes live, onDisabled when it stops being live.
    void refreshLiveness();
    void ensureBegun();
    void markDead();

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool begun_ = false;
    bool live_ = false;
    bool taskOwner_ = false;  // listed among the scene's components with frame tasks
    uint8_t unusedHooks_ = 0; // UpdateOrder::Hook bits of the hooks found to be the empty defaults
    size_t order_ = 0;        // position in the scene's update order
    static inline uint64_t unusedHookCalls_ = 0; // grows whenever some list has an entry to drop
    LifeToken life_ = LifeToken::make();
    TaskList tasks_;
};

} // namespace kr
