#pragma once

#include "platform/input/InputSource.h"
#include "platform/math/Vec2.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kr {

// A recorded or hand-written pointer performance: at each step's frame the pointer is at `position`
// and is held or not; between steps it moves in a straight line. A change of `held` between two
// frames makes the press or release edge of the later frame. Frames count the frames this source
// has been asked for, from 0.
class InputScript final : public InputSource {
public:
    struct Step {
        uint64_t frame = 0;
        Vec2 position; // screen pixels, origin bottom-left
        bool held = false;
    };

    InputScript() = default;
    // Steps must come in increasing frame order.
    explicit InputScript(std::vector<Step> steps) : steps_(std::move(steps)) {}

    // One step per line: "<frame> <x> <y> <held 0|1>", '#' starts a comment. Returns the script or
    // a message "<source>: line <n>: what is wrong".
    static std::variant<InputScript, std::string> parse(const std::string& text,
                                                        const std::string& sourceName);

    void fill(InputState& state) override;
    uint64_t framesPlayed() const { return frame_; }

private:
    std::vector<Step> steps_;
    uint64_t frame_ = 0;
    bool wasHeld_ = false;
};

} // namespace kr
