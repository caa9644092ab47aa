#pragma once

#include "platform/scene/FrameTask.h"
#include "platform/scene/TaskHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kr {

class Time;

// The frame tasks of one component. Tasks resume in the order they were started.
class TaskList {
public:
    TaskList();
    ~TaskList();
    TaskList(const TaskList&) = delete;
    TaskList& operator=(const TaskList&) = delete;

    // Runs the task's first step at once and keeps it if it waits.
    TaskHandle start(FrameTask task);
    void stop(uint64_t id);
    void stopAll();
    bool running(uint64_t id) const;
    bool empty() const { return tasks_.empty(); }
    size_t size() const { return tasks_.size(); }

    // Resume the tasks whose wait is over (task phase of a frame, or a physics step).
    void resumeFrameTasks(const Time& time);
    void resumePhysicsStepTasks(const Time& time);

private:
    struct Entry {
        uint64_t id;
        FrameTask::Handle handle;
    };

    void resumeWhere(bool (*due)(const FrameTask::promise_type&, const Time&), const Time& time);
    void resume(Entry& entry);
    void sweep();

    std::vector<Entry> tasks_;
    uint64_t nextId_ = 1;
    int resuming_ = 0;
    std::shared_ptr<TaskList*> self_; // TaskHandles watch this to know the list still exists
};

} // namespace kr
