#pragma once

#include "platform/core/CallbackList.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kr {

// A one-line text field (the player's name). The canvas focuses it when a press lands on its rect
// and feeds it the typing of each frame while it has focus. Every edit, one character or one
// backspace at a time, fires onValueChanged, clearing included.
class TextInput {
public:
    // Longest value in characters as a reader counts them (an emoji with its skin tone is one); 0 is
    // unlimited.
    std::size_t maxLength = 0;
    bool interactable = true;
    CallbackList<const std::string&> onValueChanged;

    const std::string& value() const { return value_; }
    // Replaces the value (cut to maxLength); fires onValueChanged when it changes.
    void setValue(std::string_view value);
    bool focused() const { return focused_; }
    void setFocused(bool focused) { focused_ = focused && interactable; }

    // Applies a frame's typing: UTF-8 text in which '\b' stands for one press of backspace.
    // Ignored unless focused.
    void type(std::string_view typed);

private:
    bool fits(std::string_view value) const;

    std::string value_;
    bool focused_ = false;
};

} // namespace kr
