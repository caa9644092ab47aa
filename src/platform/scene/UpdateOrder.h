#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kr {

class Component;
class Time;

// The components of a scene in update order (creation order), and the shorter lists the frame loop
// walks instead of all of them: the components that use each update hook, those that run frame
// tasks, and those that came alive and have yet to begin. A race scene holds some 400 components of
// which a few dozen update, so walking everything cost more than many of the hooks themselves.
//
// Every walk keeps the order and the rules of a walk over all components: components before
// `count` only (the ones created during a phase join from the next one on), onBegin of a live
// component before its first physics step or frame, in update order, interleaved with the others'
// hooks. Whether a component uses a hook is learnt when the engine first calls the hook's empty
// default, which drops the component from that hook's list.
class UpdateOrder {
public:
    enum class Hook : uint8_t { PhysicsStep = 1, Frame = 2, AfterFrame = 4 };

    size_t size() const { return all_.size(); }
    const std::vector<Component*>& all() const { return all_; }

    void add(Component& component);
    // Drops every component for which `dead` holds, keeping the others' order.
    void remove(bool (*dead)(const Component&));
    void clear();

    // A component became live: if it has not begun, the next walk that begins components finds it.
    void noteLive(Component& component) { toBegin_.push_back(&component); }
    // A component started a frame task.
    void noteTaskOwner(Component& component);

    // onBegin where due, then the hook, for the live components before `count`.
    void runHook(Hook hook, size_t count);
    // onAfterFrame of the live components before `count` that have begun.
    void runAfterFrame(size_t count);
    void resumeFrameTasks(size_t count, const Time& time);
    void resumePhysicsStepTasks(size_t count, const Time& time);

private:
    std::vector<Component*>& listOf(Hook hook);
    void walkAll(Hook hook, size_t from, size_t count);
    // Drops the entries that no longer wait to begin; true while some live component still does.
    bool somethingToBegin();
    void dropUnused(Hook hook);
    template <typename Resume> void resumeTasks(size_t count, Resume resume);

    std::vector<Component*> all_;
    std::vector<Component*> physicsStep_;
    std::vector<Component*> frame_;
    std::vector<Component*> afterFrame_;
    std::vector<Component*> taskOwners_;
    std::vector<Component*> newTaskOwners_; // joined at the next task walk, so no walk sees its list move
    std::vector<Component*> toBegin_;
};

} // namespace kr
