/*
 * Supplies the default sort point, the node's position, and the shared helper that turns a centre
 * and two half axes into triangles.
 */
#include "platform/render/DynamicDrawable.h"

#include "platform/scene/SceneNode.h"

namespace kr {

Vec3 DynamicDrawable::sortPoint() const {
    return node().position();
}

void DynamicDrawable::appendQuad(std::vector<DynamicVertex>& out, const Vec3& center, const Vec3& halfRight,
                                 const Vec3& halfUp, Color color, Vec2 uvMin, Vec2 uvMax) {
    const DynamicVertex tl{center - halfRight + halfUp, {uvMin.x, uvMax.y}, color};
    const DynamicVertex tr{center + halfRight + halfUp, {uvMax.x, uvMax.y}, color};
    const DynamicVertex br{center + halfRight - halfUp, {uvMax.x, uvMin.y}, color};
    const DynamicVertex bl{center - halfRight - halfUp, {uvMin.x, uvMin.y}, color};
    // Two triangles share the tl-br diagonal; those corners are repeated because the list has no
    // indices, giving six vertices per quad.
    out.insert(out.end(), {tl, tr, br, tl, br, bl});
}

} // namespace kr
