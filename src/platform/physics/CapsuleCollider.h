#pragma once

#include "platform/physics/Collider.h"

namespace kr {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

// A capsule along one local axis. `height` is the full length, caps included; a height below twice
// the radius gives a sphere.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, CapsuleAxis axis = CapsuleAxis::Y, const Vec3& center = {})
        : radius_(radius), height_(height), axis_(axis), center_(center) {}

    float radius() const { return radius_; }
    bool setRadius(float radius); // refuses negative or non-finite values
    float height() const { return height_; }
    bool setHeight(float height);
    CapsuleAxis axis() const { return axis_; }
    void setAxis(CapsuleAxis axis);
    const Vec3& center() const { return center_; }
    bool setCenter(const Vec3& center);

    bool containsPoint(const Vec3& worldPoint) const override;

protected:
    std::unique_ptr<btCollisionShape> createShape(const Vec3& worldScale) override;
    Vec3 shapeOffset() const override { return center_; }
    void drawShape(DebugDraw& draw, const Color& color) const override;

private:
    // World-space radius and the two centres of the caps.
    void worldSegment(float& radius, Vec3& a, Vec3& b) const;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleAxis axis_ = CapsuleAxis::Y;
    Vec3 center_;
};

} // namespace kr
