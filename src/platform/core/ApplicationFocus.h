#pragma once

#include "platform/core/CallbackList.h"

namespace kr {

// The process-wide application-focus notice: the windowed runner reports whether the player is in
// the game window (a phone's app in the foreground) and subscribers hear each change once. Nothing
// reports in headless runs, so the game counts as focused there.
class ApplicationFocus {
public:
    static CallbackList<bool>& changed();
    // Invokes `changed` with the new state when it differs from the last one reported.
    static void report(bool focused);
    static bool focused();
    // Forgets the subscribers and the state, for tests.
    static void resetForTests();
};

} // namespace kr
