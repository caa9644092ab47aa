/*
 * Keeps a process-wide pointer to the live override's values, chained through previous_, so nested
 * overrides must end in reverse order of creation.
 */
#include "core/ScopedABSwitchOverride.h"

namespace kr {
namespace {

const ABSwitchValues*& activeOverride() {
    static const ABSwitchValues* values = nullptr;
    return values;
}

} // namespace

ScopedABSwitchOverride::ScopedABSwitchOverride(const ABSwitchValues& values)
    : values_(values), previous_(activeOverride()) {
    // Points at the member copy, so the caller's values need not outlive the constructor.
    activeOverride() = &values_;
}

ScopedABSwitchOverride::~ScopedABSwitchOverride() {
    activeOverride() = previous_;
}

const ABSwitchValues* ScopedABSwitchOverride::active() {
    return activeOverride();
}

} // namespace kr
