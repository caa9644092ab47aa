/*
 * Builds one world-space quad per call from the camera's axes, or from the world's up axis when
 * locked upright.
 */
#include "platform/render/Billboard.h"

#include "platform/scene/SceneNode.h"

namespace kr {

void Billboard::appendVertices(const ViewBasis& view, std::vector<DynamicVertex>& out) {
    const Vec3 scale = node().lossyScale();
    Vec3 right = view.right;
    Vec3 up = view.up;
    if (lockVertical) {
        up = Vec3::up();
        right = Vec3::cross(up, node().position() - view.position).normalized();
        // With the node straight above or below the camera the cross product is zero, so the
        // view's right axis is used.
        if (right.lengthSquared() == 0.0f) {
            right = view.right;
        }
    }
    appendQuad(out, node().position(), right * (size.x * 0.5f * scale.x), up * (size.y * 0.5f * scale.y),
               color);
}

} // namespace kr
