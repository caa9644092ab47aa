/*
 * Runs a small state machine over authored states and writes the sampled curves to scene nodes. A
 * frame goes through onFrame in a fixed order: enter the default state or advance time, look for a
 * transition that holds, change state, apply tracks. Behaviours are notified in the middle of this
 * and may switch the animator off, so change and enter report whether the frame may go on.
 */
#include "platform/anim/StateAnimator.h"

#include "platform/scene/SceneNode.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>

namespace kr {

bool StateAnimator::getBool(int id) const {
    const auto it = bools_.find(id);
    // A parameter never set reads as false, and the lookup adds no entry; getFloat does the same
    // with 0.
    return it != bools_.end() && it->second;
}

float StateAnimator::getFloat(int id) const {
    const auto it = floats_.find(id);
    return it != floats_.end() ? it->second : 0.0f;
}

int StateAnimator::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void StateAnimator::onDisabled() {
    current_ = -1;
    elapsed_ = 0.0f;
    triggers_.clear();
    ++rewinds_;
}

void StateAnimator::onFrame() {
    // The frame that enters the default state adds no time, so its tracks start at 0, yet its
    // transitions are already checked.
    if (current_ < 0) {
        if (!hasState(defaultState) || !enter(defaultState)) {
            return;
        }
    } else {
        elapsed_ += useRealTime ? time().realFrameSeconds() : time().frameSeconds();
    }
    for (const AnimatorTransition& transition : states[static_cast<size_t>(current_)].transitions) {
        if (holds(transition)) {
            if (!change(transition)) {
                return;
            }
            // current_ now names another state while the loop still walks the old one's
            // transitions, so it has to end here.
            break;
        }
    }
    apply(states[static_cast<size_t>(current_)]);
}

bool StateAnimator::holds(const AnimatorTransition& transition) const {
    // Checked before any condition, because enter indexes states without a check of its own. A
    // transition with an empty condition list holds on every check.
    if (!hasState(transition.toState)) {
        return false;
    }
    const AnimatorState& state = states[static_cast<size_t>(current_)];
    for (const TransitionCondition& condition : transition.conditions) {
        bool ok = false;
        switch (condition.kind) {
        case ConditionKind::Trigger:
            ok = isTriggerSet(condition.parameter);
            break;
        case ConditionKind::BoolEquals:
            ok = getBool(condition.parameter) == condition.boolValue;
            break;
        case ConditionKind::FloatAbove:
            ok = getFloat(condition.parameter) > condition.threshold;
            break;
        case ConditionKind::FloatBelow:
            ok = getFloat(condition.parameter) < condition.threshold;
            break;
        case ConditionKind::StateEnd:
            // Written as a negated less-than so that a NaN length counts as ended. A zero length
            // has ended on the frame the state is entered.
            ok = !state.loop && !(elapsed_ < state.lengthSeconds);
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool StateAnimator::change(const AnimatorTransition& transition) {
    // Only the triggers of the transition that fires are used up; others wait for their own.
    for (const TransitionCondition& condition : transition.conditions) {
        if (condition.kind == ConditionKind::Trigger) {
            // Erased before the exit notices, so a trigger that a behaviour sets again during them
            // stays pending.
            triggers_.erase(condition.parameter);
        }
    }
    const int from = current_;
    const uint64_t rewinds = rewinds_;
    for (const auto& behaviour : states[static_cast<size_t>(from)].behaviours) {
        behaviour->onStateExit(*this, from);
        // A changed count means onDisabled ran inside the notice and current_ is already -1; going
        // on to enter would undo that rewind.
        if (rewinds_ != rewinds) {
            return false;
        }
    }
    return enter(transition.toState);
}

bool StateAnimator::enter(int index) {
    // Set before the notices, so a behaviour that asks the animator sees the new state at time 0.
    current_ = index;
    elapsed_ = 0.0f;
    const uint64_t rewinds = rewinds_;
    for (const auto& behaviour : states[static_cast<size_t>(index)].behaviours) {
        behaviour->onStateEnter(*this, index);
        if (rewinds_ != rewinds) {
            // Makes onFrame return before apply, which would otherwise index states with -1.
            return false;
        }
    }
    return true;
}

void StateAnimator::apply(const AnimatorState& state) {
    // A zero or broken length would make the loop's modulo NaN; such a state shows its first key.
    const float length = std::isfinite(state.lengthSeconds) ? std::max(state.lengthSeconds, 0.0f) : 0.0f;
    float t = 0.0f;
    if (length > 0.0f) {
        // With length 2 and 5 seconds elapsed, a looping state samples at 1 and a non-looping one
        // holds at 2.
        t = state.loop ? std::fmod(elapsed_, length) : std::min(elapsed_, length);
    }
    for (const AnimationTrack& track : state.tracks) {
        SceneNode& target = track.node != nullptr ? *track.node : node();
        // A parameter's value goes to the curves as it is, neither wrapped nor clamped to the
        // state's length.
        const float at = track.sampledBy ? getFloat(*track.sampledBy) : t;
        const Vec3 value{track.x(at), track.y(at), track.z(at)};
        switch (track.property) {
        case AnimatedProperty::LocalPosition:
            target.setLocalPosition(value);
            break;
        case AnimatedProperty::LocalScale:
            target.setLocalScale(value);
            break;
        case AnimatedProperty::LocalEulerAngles:
            target.setLocalEulerAngles(value);
            break;
        case AnimatedProperty::Float:
            // Calling an empty std::function would throw.
            if (track.setter) {
                track.setter(value.x);
            }
            break;
        }
    }
}

} // namespace kr
