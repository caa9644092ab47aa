#pragma once

#include "platform/core/CallbackList.h"

namespace kr {

// A button of the UI: the pointer's click, or a test, runs its click listeners in order.
struct UiButton {
    CallbackList<> onClick;

    void Click() { onClick.invoke(); }
};

} // namespace kr
