#pragma once

#include "core/ABSwitchValues.h"

namespace kr {

// Tests and the developer option --switch only. The product never changes a switch; a test or a run
// that needs the other branch of one (the no-start-screen race, say) swaps in its own values for
// the lifetime of this object. Every
// ABTestManager reads them while the override lives; the previous values come back afterwards.
class ScopedABSwitchOverride {
public:
    explicit ScopedABSwitchOverride(const ABSwitchValues& values);
    ~ScopedABSwitchOverride();
    ScopedABSwitchOverride(const ScopedABSwitchOverride&) = delete;
    ScopedABSwitchOverride& operator=(const ScopedABSwitchOverride&) = delete;

    // The values in force for tests, or null when no override is alive.
    static const ABSwitchValues* active();

private:
    ABSwitchValues values_;
    const ABSwitchValues* previous_;
};

} // namespace kr
