/*
 * Keeps one focus flag for the process and tells subscribers when a report changes it.
 */
#include "platform/core/ApplicationFocus.h"

namespace kr {
namespace {

bool s_focused = true;

} // namespace

CallbackList<bool>& ApplicationFocus::changed() {
    static CallbackList<bool> list;
    return list;
}

void ApplicationFocus::report(bool focused) {
    if (focused == s_focused) {
        return;
    }
    // Stored before the callbacks run, so a subscriber that calls focused() gets the new state.
    s_focused = focused;
    changed().invoke(focused);
}

bool ApplicationFocus::focused() {
    return s_focused;
}

void ApplicationFocus::resetForTests() {
    changed().clear();
    s_focused = true;
}

} // namespace kr
