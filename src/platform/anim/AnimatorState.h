#pragma once

#include "platform/anim/StateBehaviour.h"
#include "platform/math/Curve.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kr {

class SceneNode;

// What a track drives. The Vec3 properties take x, y and z from their three curves; Float passes
// the x curve to the setter.
enum class AnimatedProperty { LocalPosition, LocalScale, LocalEulerAngles, Float };

// Keyed curves sampled at the state's time (seconds since the state was entered), or at the value
// of a float parameter: a pose that follows the parameter (a driver leaning with the steering)
// rather than playing out over time.
struct AnimationTrack {
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    Curve x, y, z;
    SceneNode* node = nullptr;         // null: the animator's own node
    std::function<void(float)> setter; // for Float
    std::optional<int> sampledBy;      // a StateAnimator::ParameterId; empty: the state's time
};

enum class ConditionKind {
    Trigger,    // the trigger is set; the transition that fires consumes it
    BoolEquals, // the bool parameter equals boolValue
    FloatAbove, // the float parameter is strictly above threshold
    FloatBelow, // the float parameter is strictly below threshold
    StateEnd,   // a non-looping state has played its whole length
};

struct TransitionCondition {
    ConditionKind kind = ConditionKind::Trigger;
    int parameter = 0; // a StateAnimator::ParameterId; unused by StateEnd
    bool boolValue = true;
    float threshold = 0.0f;
};

// Fires when every condition holds. A transition to a state that does not exist never fires.
struct AnimatorTransition {
    int toState = 0;
    std::vector<TransitionCondition> conditions;
};

struct AnimatorState {
    std::string name;
    float lengthSeconds = 1.0f;
    bool loop = false; // otherwise the tracks hold their value at the end
    std::vector<AnimationTrack> tracks;
    std::vector<AnimatorTransition> transitions; // the first that holds wins
    std::vector<std::unique_ptr<StateBehaviour>> behaviours;
};

} // namespace kr
