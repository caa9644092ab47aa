/*
 * Keeps a local size and centre and turns them into a Bullet box, a point test and a debug
 * drawing; each setter checks its input before storing it and then calls shapeChanged().
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/BulletBridge.h"
#include "platform/physics/ColliderMath.h"
#include "platform/physics/DebugDraw.h"
#include "platform/scene/SceneNode.h"

#include <btBulletCollisionCommon.h>

namespace kr {

bool BoxCollider::setSize(const Vec3& size) {
    if (!collidermath::isFinite(size) || !collidermath::isNonNegative(size)) {
        return false;
    }
    size_ = size;
    shapeChanged();
    return true;
}

bool BoxCollider::setCenter(const Vec3& center) {
    if (!collidermath::isFinite(center)) {
        return false;
    }
    center_ = center;
    shapeChanged();
    return true;
}

bool BoxCollider::containsPoint(const Vec3& worldPoint) const {
    // The test runs in local space, so size_ is used unscaled: a size of 2 accepts offsets from -1
    // to 1, faces included.
    const Vec3 p = node().inverseTransformPoint(worldPoint) - center_;
    return std::fabs(p.x) <= size_.x * 0.5f && std::fabs(p.y) <= size_.y * 0.5f &&
           std::fabs(p.z) <= size_.z * 0.5f;
}

std::unique_ptr<btCollisionShape> BoxCollider::createShape(const Vec3& worldScale) {
    // btBoxShape takes half extents: size 2 at scale 3 gives 3.
    const Vec3 half = Vec3::scale(size_, worldScale) * 0.5f;
    auto shape = std::make_unique<btBoxShape>(bullet::toBt(half));
    shape->setMargin(collidermath::boxMargin(half));
    return shape;
}

void BoxCollider::drawShape(DebugDraw& draw, const Color& color) const {
    const Vec3 half = Vec3::scale(size_, bullet::absScale(node().lossyScale())) * 0.5f;
    draw.box(node().transformPoint(center_), half, node().rotation(), color);
}

} // namespace kr
