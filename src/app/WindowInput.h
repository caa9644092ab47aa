#pragma once

#include "platform/input/InputState.h"

namespace kr {

class Window;

// The frame's InputState from what the window gathered while pumping its events: the left mouse
// button or the first finger is the pointer (drawable pixels, origin bottom-left), B and G the
// developer keys.
class WindowInput {
public:
    static InputState read(const Window& window);
};

} // namespace kr
