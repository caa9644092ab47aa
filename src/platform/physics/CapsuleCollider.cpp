/*
 * Describes a capsule in local units and derives its world form on demand. Collision shapes come
 * from createShape, while the point test and the debug drawing share worldSegment, which reduces
 * the capsule to a segment and a radius. Both routes scale alike: the height by the scale along
 * the axis, the radius by the larger of the other two. The setters for numbers refuse bad input
 * before touching the field.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/BulletBridge.h"
#include "platform/physics/ColliderMath.h"
#include "platform/physics/DebugDraw.h"
#include "platform/scene/SceneNode.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace kr {
namespace {

// Uses the enumerator values 0, 1 and 2 as component indices, so they must not be renumbered.
float component(const Vec3& v, CapsuleAxis axis) {
    return v[static_cast<int>(axis)];
}

// The larger scale of the two axes across the capsule.
float acrossScale(const Vec3& s, CapsuleAxis axis) {
    switch (axis) {
    case CapsuleAxis::X:
        return std::fmax(s.y, s.z);
    case CapsuleAxis::Y:
        return std::fmax(s.x, s.z);
    case CapsuleAxis::Z:
        break;
    }
    return std::fmax(s.x, s.y);
}

Vec3 unitAxis(CapsuleAxis axis) {
    switch (axis) {
    case CapsuleAxis::X:
        return Vec3::right();
    case CapsuleAxis::Y:
        return Vec3::up();
    case CapsuleAxis::Z:
        break;
    }
    return Vec3::forward();
}

} // namespace

bool CapsuleCollider::setRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        return false;
    }
    radius_ = radius;
    shapeChanged();
    return true;
}

bool CapsuleCollider::setHeight(float height) {
    if (!std::isfinite(height) || height < 0.0f) {
        return false;
    }
    height_ = height;
    shapeChanged();
    return true;
}

void CapsuleCollider::setAxis(CapsuleAxis axis) {
    axis_ = axis;
    shapeChanged();
}

bool CapsuleCollider::setCenter(const Vec3& center) {
    if (!collidermath::isFinite(center)) {
        return false;
    }
    center_ = center;
    shapeChanged();
    return true;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::createShape(const Vec3& worldScale) {
    const float radius = radius_ * acrossScale(worldScale, axis_);
    // Bullet takes the length between the cap centres, not the full height: height 2 and radius
    // 0.5 leave 1. Without the clamp, a short capsule would get a negative length.
    const float cylinder = std::max(0.0f, height_ * component(worldScale, axis_) - 2.0f * radius);
    switch (axis_) {
    case CapsuleAxis::X:
        return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case CapsuleAxis::Y:
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    case CapsuleAxis::Z:
        break;
    }
    return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
}

void CapsuleCollider::worldSegment(float& radius, Vec3& a, Vec3& b) const {
    const Vec3 scale = bullet::absScale(node().lossyScale());
    radius = radius_ * acrossScale(scale, axis_);
    // Half the length createShape uses: height 2 and radius 0.5 put a and b 0.5 either side of the
    // centre.
    const float halfCylinder = std::max(0.0f, height_ * component(scale, axis_) * 0.5f - radius);
    const Vec3 centre = node().transformPoint(center_);
    const Vec3 along = node().rotation().rotate(unitAxis(axis_)) * halfCylinder;
    a = centre - along;
    b = centre + along;
}

bool CapsuleCollider::containsPoint(const Vec3& worldPoint) const {
    float radius = 0.0f;
    Vec3 a;
    Vec3 b;
    worldSegment(radius, a, b);
    const Vec3 ab = b - a;
    const float lengthSq = ab.lengthSquared();
    // The nearest point of the segment as a fraction from a to b, held between the ends. For a
    // sphere a and b coincide, and t stays 0 instead of dividing by zero.
    const float t = lengthSq > 0.0f ? std::clamp(Vec3::dot(worldPoint - a, ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
    return Vec3::distance(worldPoint, a + ab * t) <= radius;
}

void CapsuleCollider::drawShape(DebugDraw& draw, const Color& color) const {
    float radius = 0.0f;
    Vec3 a;
    Vec3 b;
    worldSegment(radius, a, b);
    draw.sphere(a, radius, color);
    draw.sphere(b, radius, color);
    draw.line(a, b, color);
}

} // namespace kr
