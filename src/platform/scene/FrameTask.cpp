#include "platform/scene/FrameTask.h"

#include "platform/core/Assert.h"
#include "platform/scene/Engine.h"

#include <algorithm>
#include <array>
#include <new>

namespace kr {
namespace {

const Time& runningTime() {
    Engine* engine = Engine::current();
    KR_ASSERT(engine != nullptr, "frame tasks need a running engine");
    return engine->time();
}

// Freed frames by size class (multiples of kGrain up to kLargest), per thread. A frame larger
// than that goes to the heap and back. The lists hold plain pointers, so a frame freed while the
// thread's statics are going (after the drain below) still finds them and just goes to the heap.
struct FramePool {
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kLargest = 4096;
    struct Free {
        Free* next;
    };

    std::array<Free*, kLargest / kGrain> free{};
    bool drained = false;

    static std::size_t classOf(std::size_t size) { return (std::max<std::size_t>(size, 1) - 1) / kGrain; }
    static std::size_t roundedUp(std::size_t size) { return (classOf(size) + 1) * kGrain; }
};

thread_local FramePool tPool; // trivially destructible: usable to the thread's very end

// Gives the kept frames back to the heap as the thread ends.
struct FramePoolDrain {
    ~FramePoolDrain() {
        for (FramePool::Free*& head : tPool.free) {
            while (head != nullptr) {
                FramePool::Free* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
        tPool.drained = true;
    }
};

} // namespace

void* FrameTask::promise_type::operator new(std::size_t size) {
    thread_local FramePoolDrain drain;
    if (size > FramePool::kLargest || tPool.drained) {
        return ::operator new(size);
    }
    FramePool::Free*& head = tPool.free[FramePool::classOf(size)];
    if (head == nullptr) {
        return ::operator new(FramePool::roundedUp(size));
    }
    FramePool::Free* frame = head;
    head = frame->next;
    return frame;
}

void FrameTask::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (size > FramePool::kLargest || tPool.drained) {
        ::operator delete(frame);
        return;
    }
    FramePool::Free*& head = tPool.free[FramePool::classOf(size)];
    head = ::new (frame) FramePool::Free{head};
}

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
