#pragma once

#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kr {

class HighlightAnimator;

// Something that wants to hear when the animator leaves its state (the pad highlight hides itself).
class AnimatorStateBehaviour {
public:
    virtual ~AnimatorStateBehaviour() = default;
    virtual void OnStateExit(HighlightAnimator& animator) = 0;
};

// The animator of a pad's highlight: idle until its trigger is set, then it plays one state for
// `stateSeconds` of game time and leaves it, telling its state behaviours. A trigger set while the
// state plays is kept for when the state is left, as triggers are.
class HighlightAnimator : public Component {
public:
    float stateSeconds = 1.0f;
    std::vector<std::unique_ptr<AnimatorStateBehaviour>> behaviours;

    // The identifier of a parameter name; the same name always gives the same identifier (FNV-1a, so
    // identifiers never drift between runs or builds).
    static constexpr int StringToHash(std::string_view name) {
        uint32_t hash = 2166136261u;
        for (const char c : name) {
            hash ^= static_cast<uint8_t>(c);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);
    }

    // The trigger this animator answers; other triggers are ignored.
    int triggerId = StringToHash("Activate");

    void SetTrigger(int id);
    bool InState() const { return inState_; }

    void onFrame() override;
    void onDisabled() override;

private:
    void leaveState();

    bool inState_ = false;
    bool triggerPending_ = false;
    float stateElapsed_ = 0.0f;
};

} // namespace kr
