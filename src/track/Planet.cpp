/*
 * Draws one random number at begin and hides the first child when it exceeds ringProbability: at
 * 0.25, 0.6 hides it.
 */
#include "track/Planet.h"

#include "platform/core/Random.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"

namespace kr {

void Planet::onBegin() {
    if (Random::global().value() <= ringProbability) {
        return;
    }
    const auto& children = node().children();
    if (!children.empty()) {
        children.front()->object().setActive(false);
    }
}

} // namespace kr
