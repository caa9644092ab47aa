/*
 * Advances the node's local rotation every frame by the angle covered in that frame's time.
 */
#include "content/models/Spinner.h"

#include "platform/math/Quat.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/Time.h"

namespace kr {

void Spinner::onFrame() {
    const float step = degreesPerSecond * time().frameSeconds();
    node().setLocalRotation(node().localRotation() * Quat::angleAxis(step, axis));
}

} // namespace kr
