/*
 * Holds a sphere's radius and centre in node space and works out world values on demand. Point
 * tests and debug drawing read the node's current transform, while the Bullet shape is built from
 * a scale passed in, so both setters call shapeChanged() after storing a value.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/BulletBridge.h"
#include "platform/physics/ColliderMath.h"
#include "platform/physics/DebugDraw.h"
#include "platform/scene/SceneNode.h"

#include <btBulletCollisionCommon.h>

namespace kr {

bool SphereCollider::setRadius(float radius) {
    // NaN is not less than zero, so the finiteness test is what rejects it; a zero radius is
    // accepted.
    if (!std::isfinite(radius) || radius < 0.0f) {
        return false;
    }
    radius_ = radius;
    shapeChanged();
    return true;
}

bool SphereCollider::setCenter(const Vec3& center) {
    if (!collidermath::isFinite(center)) {
        return false;
    }
    center_ = center;
    shapeChanged();
    return true;
}

float SphereCollider::worldRadius() const {
    return radius_ * collidermath::maxComponent(bullet::absScale(node().lossyScale()));
}

bool SphereCollider::containsPoint(const Vec3& worldPoint) const {
    return Vec3::distance(worldPoint, node().transformPoint(center_)) <= worldRadius();
}

std::unique_ptr<btCollisionShape> SphereCollider::createShape(const Vec3& worldScale) {
    return std::make_unique<btSphereShape>(radius_ * collidermath::maxComponent(worldScale));
}

void SphereCollider::drawShape(DebugDraw& draw, const Color& color) const {
    draw.sphere(node().transformPoint(center_), worldRadius(), color);
}

} // namespace kr
