#pragma once

#include "platform/scene/Component.h"

namespace kr {

class TextInput;
class TextLabel;
class UiRect;

// What the name field shows: the typed name, or the hint while it is empty and not being typed
// into, and a caret after the name while it has the focus. The caret does not blink: a blinking
// one would change the text's width, and the fitted size with it, twice a second. The field itself
// (focus, typing, the stored name) is the UI's and the HUD's; this only draws it.
class NameFieldView : public Component {
public:
    TextInput* input = nullptr;
    TextLabel* value = nullptr;
    UiRect* hint = nullptr;

    void onFrame() override;
};

} // namespace kr
