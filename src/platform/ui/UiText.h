#pragma once

#include <string>

namespace kr {

// A text of the UI as game code fills it: the words and their font size. Drawing is the UI
// renderer's business.
struct UiText {
    std::string text;
    float fontSize = 0.0f;
};

} // namespace kr
