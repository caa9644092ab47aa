#pragma once

#include "platform/anim/AnimatorState.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kr {

// Plays authored states on its node and moves between them on its parameters. Each frame the
// current state's time advances, at most one of its transitions fires (so a ring of always-true
// transitions cannot spin inside a frame), then the tracks of the state it is in are applied. The
// default state is entered on the first frame after the animator comes on; switching it off rewinds
// to there and drops pending triggers without an exit notice, since being switched off is not
// leaving the state.
class StateAnimator : public Component {
public:
    // The identifier of a parameter name; the same name always gives the same identifier (FNV-1a, so
    // identifiers never drift between runs or builds). Compute it once and keep it.
    static constexpr int ParameterId(std::string_view name) {
        uint32_t hash = 2166136261u;
        for (const char c : name) {
            hash ^= static_cast<uint8_t>(c);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);
    }

    std::vector<AnimatorState> states;
    int defaultState = 0;
    // Unscaled time: menus and popups keep animating while the game is paused.
    bool useRealTime = false;

    void setBool(int id, bool value) { bools_[id] = value; }
    void setFloat(int id, float value) { floats_[id] = value; }
    // A trigger stays set until a transition consumes it or it is reset.
    void setTrigger(int id) { triggers_.insert(id); }
    void resetTrigger(int id) { triggers_.erase(id); }
    bool getBool(int id) const;
    float getFloat(int id) const;
    bool isTriggerSet(int id) const { return triggers_.contains(id); }

    // -1 before the first frame and while switched off.
    int currentState() const { return current_; }
    float stateSeconds() const { return elapsed_; }
    // Index of the state with this name, or -1.
    int stateIndex(std::string_view name) const;

    void onFrame() override;
    void onDisabled() override;

private:
    bool holds(const AnimatorTransition& transition) const;
    bool hasState(int index) const { return index >= 0 && index < static_cast<int>(states.size()); }
    // False when a behaviour switched the animator off during the change.
    bool enter(int index);
    bool change(const AnimatorTransition& transition);
    void apply(const AnimatorState& state);

    std::unordered_map<int, bool> bools_;
    std::unordered_map<int, float> floats_;
    std::unordered_set<int> triggers_;
    int current_ = -1;
    float elapsed_ = 0.0f;
    uint64_t rewinds_ = 0; // bumped by onDisabled, so a notice can tell it switched the animator off
};

} // namespace kr
