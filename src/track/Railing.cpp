/*
 * Destroys its own object at begin unless a test manager exists and its Railing() answers true.
 */
#include "track/Railing.h"

#include "core/ABTestManager.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace kr {

void Railing::onBegin() {
    const ABTestManager* ab = ABTestManager::Instance();
    if (ab != nullptr && ab->Railing()) {
        return;
    }
    Log::info("Nope");
    object().destroy();
}

} // namespace kr
