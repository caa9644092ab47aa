// The --input pointer script: parsed, and when it parses, played frame by frame past its last step.

#include "FuzzScratch.h"

#include "platform/input/InputScript.h"
#include "platform/input/InputState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace {

// Frames played per input at most, so a long script stays quick.
constexpr uint64_t kMaxFrames = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kr::FuzzScratch::folder(); // quiets the log and moves the data folder aside, once
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = kr::InputScript::parse(text, "fuzz.input");
    kr::InputScript* script = std::get_if<kr::InputScript>(&parsed);
    if (script == nullptr) {
        return 0;
    }
    // A frame per line and two more passes every step of a script whose steps are a frame apart;
    // steps far apart are still crossed, by interpolation between them.
    const uint64_t frames =
        std::min<uint64_t>(kMaxFrames, 2 + static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n')));
    for (uint64_t i = 0; i < frames; ++i) {
        kr::InputState state;
        script->fill(state);
    }
    return 0;
}
