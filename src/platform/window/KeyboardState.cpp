/*
 * Keeps held keys in a list without duplicates and logs each change in per-frame lists, so
 * repeated presses and stray releases change nothing.
 */
#include "platform/window/KeyboardState.h"

#include <algorithm>

namespace kr {

bool KeyboardState::contains(const std::vector<KeyCode>& keys, KeyCode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void KeyboardState::remove(std::vector<KeyCode>& keys, KeyCode key) {
    std::erase(keys, key);
}

void KeyboardState::beginFrame() {
    pressed_.clear();
    released_.clear();
}

void KeyboardState::press(KeyCode key) {
    if (!contains(held_, key)) {
        held_.push_back(key);
        pressed_.push_back(key);
    }
}

void KeyboardState::release(KeyCode key) {
    if (contains(held_, key)) {
        remove(held_, key);
        released_.push_back(key);
    }
}

void KeyboardState::releaseAll() {
    // Copied before the clear, so each key still held gets its release edge this frame.
    for (const KeyCode key : held_) {
        released_.push_back(key);
    }
    held_.clear();
}

} // namespace kr
