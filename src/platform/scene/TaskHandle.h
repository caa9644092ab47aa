#pragma once

#include <cstdint>
#include <memory>

namespace kr {

class TaskList;

// Identifies one running frame task; stop() ends it. Harmless once the task or its owner is gone.
class TaskHandle {
public:
    TaskHandle() = default;
    TaskHandle(std::weak_ptr<TaskList*> list, uint64_t id) : list_(std::move(list)), id_(id) {}

    void stop();
    bool running() const;
    explicit operator bool() const { return running(); }

private:
    std::weak_ptr<TaskList*> list_;
    uint64_t id_ = 0;
};

} // namespace kr
