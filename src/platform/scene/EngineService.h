#pragma once

namespace kr {

class Scene;

// A subsystem that the frame loop drives at fixed points (physics world, tweens, rendering, audio).
// Services run in the order they were added.
class EngineService {
public:
    virtual ~EngineService() = default;
    // After every component's onPhysicsStep and the tasks waiting for the step.
    virtual void onPhysicsWorldStep(float /*stepSeconds*/) {}
    // After the frame tasks: the tween phase.
    virtual void onTweenPhase(float /*scaledSeconds*/, float /*realSeconds*/) {}
    // After every onAfterFrame.
    virtual void onRender() {}
    // After destroys and before a scene load, at the very end of the frame.
    virtual void onEndOfFrame() {}
    // A scene is about to be unloaded (its objects are still alive).
    virtual void onSceneUnloading(Scene& /*scene*/) {}
};

} // namespace kr
