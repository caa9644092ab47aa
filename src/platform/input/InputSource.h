#pragma once

namespace kr {

struct InputState;

// Something that plays the player in runs without a window: an input script or a bot driver.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Writes the input of the coming frame. `state` still holds the previous frame's position and
    // held flag with its edges cleared; a source only has to change what moves.
    virtual void fill(InputState& state) = 0;
};

} // namespace kr
