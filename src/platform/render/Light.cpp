/*
 * Reads the sun's travel direction from the node's current rotation on each call, so nothing is
 * cached here.
 */
#include "platform/render/Light.h"

#include "platform/scene/SceneNode.h"

namespace kr {

Vec3 Light::direction() const {
    return node().forward().normalized();
}

} // namespace kr
