/*
 * Switches the button and its sparkle on or off together, skipping whichever is unset.
 */
#include "presentation/ClaimButton.h"

#include "platform/ui/UiRect.h"

namespace kr {

void ClaimButton::Activate(bool complete) {
    for (UiRect* rect : {button, m_ClaimParticles}) {
        if (rect != nullptr) {
            rect->active = complete;
        }
    }
}

} // namespace kr
