#include "platform/scene/TaskList.h"

#include "platform/scene/Time.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kr {
namespace {

// A wait never ends in the frame it began: "next frame" and "0 seconds" both mean a later frame.
bool frameTaskDue(const FrameTask::promise_type& p, const Time& time) {
    if (time.frameCount() <= p.waitFrame) {
        return false;
    }
    switch (p.wait) {
    case TaskWait::NextFrame:
        return true;
    case TaskWait::GameSeconds:
        return time.gameSeconds() >= p.wakeAt;
    case TaskWait::RealSeconds:
        return time.realSeconds() >= p.wakeAt;
    case TaskWait::Condition:
        return !p.condition || p.condition();
    case TaskWait::None:
    case TaskWait::PhysicsStep:
        return false;
    }
    return false;
}

bool physicsTaskDue(const FrameTask::promise_type& p, const Time& time) {
    return p.wait == TaskWait::PhysicsStep && time.physicsStepCount() > p.waitPhysicsStep;
}

} // namespace

void TaskHandle::stop() {
    if (const auto list = list_.lock()) {
        (*list)->stop(id_);
    }
}

bool TaskHandle::running() const {
    const auto list = list_.lock();
    return list && (*list)->running(id_);
}

TaskList::TaskList() : self_(std::make_shared<TaskList*>(this)) {}

TaskList::~TaskList() {
    self_.reset();
    for (Entry& entry : tasks_) {
        entry.handle.destroy();
    }
}

TaskHandle TaskList::start(FrameTask task) {
    FrameTask::Handle handle = task.release();
    if (!handle) {
        return {};
    }
    const uint64_t id = nextId_++;
    tasks_.push_back({id, handle});
    // Resume by id, not by reference: the first step may start more tasks and grow the vector.
    ++resuming_;
    handle.resume();
    --resuming_;
    sweep();
    return running(id) ? TaskHandle{self_, id} : TaskHandle{};
}

void TaskList::stop(uint64_t id) {
    for (Entry& entry : tasks_) {
        if (entry.id == id) {
            entry.handle.promise().cancelled = true;
        }
    }
    sweep();
}

void TaskList::stopAll() {
    for (Entry& entry : tasks_) {
        entry.handle.promise().cancelled = true;
    }
    sweep();
}

bool TaskList::running(uint64_t id) const {
    return std::any_of(tasks_.begin(), tasks_.end(), [id](const Entry& e) {
        return e.id == id && !e.handle.promise().cancelled && !e.handle.done();
    });
}

void TaskList::resumeFrameTasks(const Time& time) {
    resumeWhere(&frameTaskDue, time);
}

void TaskList::resumePhysicsStepTasks(const Time& time) {
    resumeWhere(&physicsTaskDue, time);
}

void TaskList::resumeWhere(bool (*due)(const FrameTask::promise_type&, const Time&), const Time& time) {
    if (tasks_.empty()) {
        return;
    }
    ++resuming_;
    // Tasks started during this pass wait for the next one.
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count && i < tasks_.size(); ++i) {
        FrameTask::Handle handle = tasks_[i].handle;
        auto& promise = handle.promise();
        if (promise.cancelled || handle.done() || !due(promise, time)) {
            continue;
        }
        promise.wait = TaskWait::None;
        promise.condition = nullptr;
        handle.resume();
    }
    --resuming_;
    sweep();
}

void TaskList::sweep() {
    // A task may stop itself (or its list) while running; its frame is only freed once nothing runs.
    if (resuming_ > 0) {
        return;
    }
    auto finished = [](const Entry& e) { return e.handle.promise().cancelled || e.handle.done(); };
    const size_t count = static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), finished));
    if (count == 0) {
        return;
    }
    // Freeing a frame runs its locals' destructors, which may stop other tasks of this list: the
    // frames leave the list first, in the order they were started. Tasks end every few frames in a
    // race, so the few that end together wait on the stack rather than in a new vector.
    constexpr size_t kOnStack = 8;
    std::array<FrameTask::Handle, kOnStack> onStack;
    std::vector<FrameTask::Handle> onHeap;
    FrameTask::Handle* dead = onStack.data();
    if (count > kOnStack) {
        onHeap.resize(count);
        dead = onHeap.data();
    }
    size_t next = 0;
    for (const Entry& entry : tasks_) {
        if (finished(entry)) {
            dead[next++] = entry.handle;
        }
    }
    std::erase_if(tasks_, finished); // keeps the running tasks in their order, in place
    ++resuming_;
    for (size_t i = 0; i < count; ++i) {
        dead[i].destroy();
    }
    --resuming_;
}

} // namespace kr
