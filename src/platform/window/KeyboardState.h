#pragma once

#include "platform/window/KeyCode.h"

#include <vector>

namespace kr {

// Keys held, and keys that went down or up during the last frame. Key repeat is not a press.
class KeyboardState {
public:
    bool held(KeyCode key) const { return contains(held_, key); }
    bool pressed(KeyCode key) const { return contains(pressed_, key); }
    bool released(KeyCode key) const { return contains(released_, key); }

    void beginFrame();
    void press(KeyCode key);
    void release(KeyCode key);
    // Focus went away: nothing can be held any more.
    void releaseAll();

private:
    static bool contains(const std::vector<KeyCode>& keys, KeyCode key);
    static void remove(std::vector<KeyCode>& keys, KeyCode key);

    std::vector<KeyCode> held_;
    std::vector<KeyCode> pressed_;
    std::vector<KeyCode> released_;
};

} // namespace kr
