#pragma once

#include "platform/core/CallbackList.h"

namespace kr {

// A button of the UI. The canvas routes the pointer to it (down, up, enter, exit, and a click when a
// press is released over the button it started on); game code and tests may also call Click.
struct UiButton {
    CallbackList<> onClick;
    CallbackList<> onPointerDown;
    CallbackList<> onPointerUp;
    CallbackList<> onPointerEnter;
    CallbackList<> onPointerExit;
    bool interactable = true;

    void Click() { onClick.invoke(); }
};

} // namespace kr
