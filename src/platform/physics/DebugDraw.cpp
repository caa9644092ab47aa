/*
 * Turns an oriented box into line segments by numbering its corners in binary, one bit per local
 * axis.
 */
#include "platform/physics/DebugDraw.h"

namespace kr {

void DebugDraw::box(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, const Color& color) {
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Corner 5 is binary 101, so it takes +x, -y, +z before rotation.
        const Vec3 local{(i & 1) != 0 ? halfExtents.x : -halfExtents.x,
                         (i & 2) != 0 ? halfExtents.y : -halfExtents.y,
                         (i & 4) != 0 ? halfExtents.z : -halfExtents.z};
        corners[i] = center + rotation.rotate(local);
    }
    // Corners differing in exactly one bit share an edge.
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            // Starting only where the bit is clear draws each edge once: 8 * 3 / 2 = 12 lines.
            if ((i & bit) == 0) {
                line(corners[i], corners[i | bit], color);
            }
        }
    }
}

} // namespace kr
