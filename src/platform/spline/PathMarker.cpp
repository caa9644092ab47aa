/*
 * Places a node at a point of its path, optionally turned with it.
 */
#include "platform/spline/PathMarker.h"

#include "platform/scene/SceneNode.h"
#include "platform/spline/SplinePath.h"

namespace kr {

void PathMarker::rebuildImmediate() {
    const SplinePath* target = path.get();
    if (target == nullptr) {
        return;
    }
    const PathSample s = target->evaluate(percent);
    // The offset turns with the path: offset.x = 2 lands two units along s.right.
    const Vec3 position = s.position + s.right * offset.x + s.up * offset.y + s.forward * offset.z;
    if (alignToPath) {
        node().setPositionAndRotation(position, s.rotation);
    } else {
        node().setPosition(position);
    }
}

} // namespace kr
