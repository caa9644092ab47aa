/*
 * Projects a world point through the main camera and drops the depth, keeping x and y.
 */
#include "track/ScreenPoint.h"

#include "platform/render/Camera.h"

namespace kr {

Vec2 screenPointOf(const Vec3& world) {
    const Camera* camera = Camera::main();
    if (camera == nullptr) {
        return {};
    }
    const Vec3 screen = camera->worldToScreenPoint(world);
    return {screen.x, screen.y};
}

} // namespace kr
