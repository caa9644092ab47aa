#pragma once

namespace kr {

class StateAnimator;

// Something attached to an animator state that wants to hear when the animator enters or leaves it.
// A behaviour may switch the animator's object off from inside a notice; the animator stops there.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void onStateEnter(StateAnimator& /*animator*/, int /*stateIndex*/) {}
    virtual void onStateExit(StateAnimator& /*animator*/, int /*stateIndex*/) {}
};

} // namespace kr
