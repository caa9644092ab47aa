/*
 * Parses a text script into steps and plays them back one frame per fill call. Parsing stops at
 * the first bad line and returns its message instead of a script. Playback derives position from
 * the two steps around the current frame, and the edges from the held flag remembered from the
 * previous call.
 */
#include "platform/input/InputScript.h"

#include "platform/input/InputState.h"

#include <cmath>
#include <sstream>

namespace kr {

std::variant<InputScript, std::string> InputScript::parse(const std::string& text,
                                                          const std::string& sourceName) {
    std::vector<Step> steps;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream fields(line);
        std::string first;
        if (!(fields >> first)) {
            continue; // blank or comment
        }
        const auto fail = [&](const std::string& what) {
            return sourceName + ": line " + std::to_string(lineNumber) + ": " + what;
        };
        Step step;
        long long frame = -1;
        int held = -1;
        std::istringstream frameField(first);
        // Requiring the end of the field rejects "12x" and "1.5", which would otherwise read as 12
        // and 1.
        if (!(frameField >> frame) || !frameField.eof() || frame < 0) {
            return fail("frame must be a whole number of at least 0");
        }
        if (!(fields >> step.position.x >> step.position.y >> held) || !std::isfinite(step.position.x) ||
            !std::isfinite(step.position.y)) {
            return fail("expected <frame> <x> <y> <held>");
        }
        if (held != 0 && held != 1) {
            return fail("held must be 0 or 1");
        }
        std::string extra;
        if (fields >> extra) {
            return fail("unexpected text after the held flag");
        }
        step.frame = static_cast<uint64_t>(frame);
        step.held = held == 1;
        // Equal frames are refused too: fill divides by the gap between neighbouring steps, which
        // must not be zero.
        if (!steps.empty() && step.frame <= steps.back().frame) {
            return fail("frames must increase from line to line");
        }
        steps.push_back(step);
    }
    return InputScript(std::move(steps));
}

void InputScript::fill(InputState& state) {
    // Counted before the early return, or a script starting after frame 0 would never reach its
    // first step.
    const uint64_t frame = frame_++;
    if (steps_.empty() || frame < steps_.front().frame) {
        return; // nothing authored yet: the pointer rests
    }
    size_t next = 0;
    while (next < steps_.size() && steps_[next].frame <= frame) {
        ++next;
    }
    const Step& current = steps_[next - 1];
    Vec2 position = current.position;
    // Past the last step there is nothing to move towards, so the pointer stays at that step's
    // position.
    if (next < steps_.size()) {
        const Step& after = steps_[next];
        // With steps at frames 10 and 20, frame 15 gives t = 0.5; x going from 100 to 200 is then
        // 150.
        const float t =
            static_cast<float>(frame - current.frame) / static_cast<float>(after.frame - current.frame);
        position = current.position + (after.position - current.position) * t;
    }
    state.pointer.position = position;
    state.pointer.held = current.held;
    // Held in two successive frames gives one press, on the first; the release comes on the first
    // frame not held.
    state.pointer.pressed = current.held && !wasHeld_;
    state.pointer.released = !current.held && wasHeld_;
    wasHeld_ = current.held;
}

} // namespace kr
