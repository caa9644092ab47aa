#include "platform/scene/FrameTask.h"

#include "platform/core/Assert.h"
#include "platform/scene/Engine.h"

namespace kr {
namespace {

const Time& runningTime() {
    Engine* engine = Engine::current();
    KR_ASSERT(engine != nullptr, "frame tasks need a running engine");
    return engine->time();
}

} // namespace

FrameTask& FrameTask::operator=(FrameTask&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

FrameTask::~FrameTask() {
    if (handle_) {
        handle_.destroy();
    }
}

void NextFrameAwaiter::await_suspend(FrameTask::Handle handle) const {
    auto& promise = handle.promise();
    promise.wait = TaskWait::NextFrame;
    promise.waitFrame = runningTime().frameCount();
}

void SecondsAwaiter::await_suspend(FrameTask::Handle handle) const {
    const Time& time = runningTime();
    auto& promise = handle.promise();
    promise.wait = realTime ? TaskWait::RealSeconds : TaskWait::GameSeconds;
    promise.wakeAt = (realTime ? time.realSeconds() : time.gameSeconds()) + seconds;
    promise.waitFrame = time.frameCount();
}

void PhysicsStepAwaiter::await_suspend(FrameTask::Handle handle) const {
    const Time& time = runningTime();
    auto& promise = handle.promise();
    promise.wait = TaskWait::PhysicsStep;
    promise.waitPhysicsStep = time.physicsStepCount();
}

void ConditionAwaiter::await_suspend(FrameTask::Handle handle) {
    auto& promise = handle.promise();
    promise.wait = TaskWait::Condition;
    promise.condition = std::move(condition);
    promise.waitFrame = runningTime().frameCount();
}

} // namespace kr
