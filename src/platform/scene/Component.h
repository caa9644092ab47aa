#pragma once

#include "platform/scene/FrameTask.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TaskList.h"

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
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onAfterFrame() {}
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

    std::weak_ptr<LifeToken> lifeToken() const { return life_; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;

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
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
    TaskList tasks_;
};

} // namespace kr
