#include "platform/scene/UpdateOrder.h"

#include "platform/scene/Component.h"

#include <algorithm>

namespace kr {

// Component's privates are the engine's business; these reach them for the walks below.
struct UpdateOrderAccess {
    static size_t order(const Component& c) { return c.order_; }
    static void setOrder(Component& c, size_t order) { c.order_ = order; }
    static bool& taskOwner(Component& c) { return c.taskOwner_; }
    static bool uses(const Component& c, UpdateOrder::Hook hook) { return c.uses(hook); }
    static uint64_t unusedHookCalls() { return Component::unusedHookCalls_; }
    static void ensureBegun(Component& c) { c.ensureBegun(); }
    static TaskList& tasks(Component& c) { return c.tasks_; }
};

namespace {

using Access = UpdateOrderAccess;

bool byOrder(const Component* a, const Component* b) {
    return Access::order(*a) < Access::order(*b);
}

void call(Component& c, UpdateOrder::Hook hook) {
    switch (hook) {
    case UpdateOrder::Hook::PhysicsStep:
        c.onPhysicsStep();
        return;
    case UpdateOrder::Hook::Frame:
        c.onFrame();
        return;
    case UpdateOrder::Hook::AfterFrame:
        c.onAfterFrame();
        return;
    }
}

} // namespace

void UpdateOrder::add(Component& component) {
    Access::setOrder(component, all_.size());
    all_.push_back(&component);
    for (const Hook hook : {Hook::PhysicsStep, Hook::Frame, Hook::AfterFrame}) {
        if (Access::uses(component, hook)) {
            listOf(hook).push_back(&component);
        }
    }
}

void UpdateOrder::remove(bool (*dead)(const Component&)) {
    const auto isDead = [dead](const Component* c) { return dead(*c); };
    for (std::vector<Component*>* list :
         {&all_, &physicsStep_, &frame_, &afterFrame_, &taskOwners_, &newTaskOwners_, &toBegin_}) {
        std::erase_if(*list, isDead);
    }
    for (size_t i = 0; i < all_.size(); ++i) {
        Access::setOrder(*all_[i], i);
    }
}

void UpdateOrder::clear() {
    // The survivors of a scene load join the next scene's lists afresh.
    for (Component* owner : taskOwners_) {
        Access::taskOwner(*owner) = false;
    }
    for (Component* owner : newTaskOwners_) {
        Access::taskOwner(*owner) = false;
    }
    for (std::vector<Component*>* list :
         {&all_, &physicsStep_, &frame_, &afterFrame_, &taskOwners_, &newTaskOwners_, &toBegin_}) {
        list->clear();
    }
}

void UpdateOrder::noteTaskOwner(Component& component) {
    Access::taskOwner(component) = true;
    newTaskOwners_.push_back(&component);
}

std::vector<Component*>& UpdateOrder::listOf(Hook hook) {
    switch (hook) {
    case Hook::PhysicsStep:
        return physicsStep_;
    case Hook::Frame:
        return frame_;
    case Hook::AfterFrame:
        return afterFrame_;
    }
    return frame_;
}

bool UpdateOrder::somethingToBegin() {
    if (toBegin_.empty()) {
        return false;
    }
    std::erase_if(toBegin_, [](const Component* c) { return c->begun() || !c->isLive(); });
    return !toBegin_.empty();
}

void UpdateOrder::walkAll(Hook hook, size_t from, size_t count) {
    for (size_t i = from; i < count && i < all_.size(); ++i) {
        Component* c = all_[i];
        if (c->isLive()) {
            Access::ensureBegun(*c);
        }
        if (c->isLive()) {
            call(*c, hook);
        }
    }
}

void UpdateOrder::runHook(Hook hook, size_t count) {
    const uint64_t unusedBefore = Access::unusedHookCalls();
    if (somethingToBegin()) {
        // Components that begin do so in update order between the others' hooks, so this walk
        // visits everything, as in the frames where objects are made.
        walkAll(hook, 0, count);
    } else {
        std::vector<Component*>& list = listOf(hook);
        // Entries only join at the end (a component made now lies beyond `count`) and none leave
        // before the end of the frame, so the index stays good while hooks run.
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            const size_t order = Access::order(*c);
            if (order >= count) {
                break;
            }
            if (c->isLive()) {
                call(*c, hook);
            }
            if (somethingToBegin()) {
                // The hook brought a component to life: from here on it is a walk over everything.
                walkAll(hook, order + 1, count);
                break;
            }
        }
    }
    if (Access::unusedHookCalls() != unusedBefore) {
        dropUnused(hook);
    }
}

void UpdateOrder::runAfterFrame(size_t count) {
    const uint64_t unusedBefore = Access::unusedHookCalls();
    for (size_t i = 0; i < afterFrame_.size(); ++i) {
        Component* c = afterFrame_[i];
        if (Access::order(*c) >= count) {
            break;
        }
        if (c->isLive() && c->begun()) {
            c->onAfterFrame();
        }
    }
    if (Access::unusedHookCalls() != unusedBefore) {
        dropUnused(Hook::AfterFrame);
    }
}

void UpdateOrder::dropUnused(Hook hook) {
    std::erase_if(listOf(hook), [hook](const Component* c) { return !Access::uses(*c, hook); });
}

template <typename Resume> void UpdateOrder::resumeTasks(size_t count, Resume resume) {
    if (!newTaskOwners_.empty()) {
        for (Component* owner : newTaskOwners_) {
            taskOwners_.insert(std::upper_bound(taskOwners_.begin(), taskOwners_.end(), owner, byOrder),
                               owner);
        }
        newTaskOwners_.clear();
    }
    // A task started while this walk runs makes its owner a new one, for the next walk: a task never
    // resumes in the walk that started it.
    for (Component* c : taskOwners_) {
        if (Access::order(*c) >= count) {
            break;
        }
        if (c->isLive()) {
            resume(Access::tasks(*c));
        }
    }
    std::erase_if(taskOwners_, [](Component* c) {
        if (!Access::tasks(*c).empty()) {
            return false;
        }
        Access::taskOwner(*c) = false;
        return true;
    });
}

void UpdateOrder::resumeFrameTasks(size_t count, const Time& time) {
    resumeTasks(count, [&time](TaskList& tasks) { tasks.resumeFrameTasks(time); });
}

void UpdateOrder::resumePhysicsStepTasks(size_t count, const Time& time) {
    resumeTasks(count, [&time](TaskList& tasks) { tasks.resumePhysicsStepTasks(time); });
}

} // namespace kr
