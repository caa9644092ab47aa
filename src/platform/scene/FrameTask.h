#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace kr {

// What a suspended frame task is waiting for.
enum class TaskWait {
    None,        // not yet started, or running
    NextFrame,   // resumes in the task phase of a later frame
    GameSeconds, // resumes once scaled game time reaches wakeAt
    RealSeconds, // resumes once real time reaches wakeAt
    PhysicsStep, // resumes in the next physics step, after the components' onPhysicsStep
    Condition,   // resumes in the task phase of the first later frame where the condition holds
};

// A routine that runs across frames: a C++20 coroutine owned by a component (Component::startTask).
//
//   FrameTask Blink(Component& self) {
//       co_await seconds(0.5f);   // scaled game time
//       co_await nextFrame();
//   }
//
// Its first step runs as soon as the owner starts it. Destroying or deactivating the owner
// destroys the task; a TaskHandle stops one task.
// g++ 12 miscompiles temporaries with destructors created inside a co_await expression: build
// lambdas with captures and aggregates in named locals first, then co_await them.
class FrameTask {
public:
    struct promise_type {
        TaskWait wait = TaskWait::None;
        double wakeAt = 0.0;
        uint64_t waitFrame = 0;
        uint64_t waitPhysicsStep = 0;
        std::function<bool()> condition;
        bool cancelled = false;

        FrameTask get_return_object() { return FrameTask{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        // Frames come from lists of freed frames of the same size class, so the tasks that race
        // events start (pulses, waits, fades) reuse the memory of those that ended.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    FrameTask() = default;
    explicit FrameTask(Handle handle) : handle_(handle) {}
    FrameTask(FrameTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    FrameTask& operator=(FrameTask&& other) noexcept;
    FrameTask(const FrameTask&) = delete;
    FrameTask& operator=(const FrameTask&) = delete;
    ~FrameTask();

    // Hands the coroutine over to a task list.
    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// Awaitables. Each reads the running engine's clock at the moment of the wait.
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle handle) const;
    void await_resume() const noexcept {}
};

struct SecondsAwaiter {
    double seconds = 0.0;
    bool realTime = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle handle) const;
    void await_resume() const noexcept {}
};

struct PhysicsStepAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle handle) const;
    void await_resume() const noexcept {}
};

struct ConditionAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(FrameTask::Handle handle);
    void await_resume() const noexcept {}
};

// Resumes in the next frame's task phase.
inline NextFrameAwaiter nextFrame() {
    return {};
}
// Waits scaled game time; a time scale of 0 holds the task. A wait of 0 resumes next frame.
inline SecondsAwaiter seconds(double duration) {
    return {duration, false};
}
// Waits real time, whatever the time scale.
inline SecondsAwaiter realSeconds(double duration) {
    return {duration, true};
}
// Resumes in the next physics step, right after the components' onPhysicsStep.
inline PhysicsStepAwaiter nextPhysicsStep() {
    return {};
}
// Resumes on the first later frame where the condition holds (checked in the task phase).
inline ConditionAwaiter waitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}

} // namespace kr
