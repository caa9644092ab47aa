#pragma once

#include "platform/physics/Collider.h"

namespace kr {

// A sphere; a non-uniformly scaled node scales it by its largest axis.
class SphereCollider final : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, const Vec3& center = {}) : radius_(radius), center_(center) {}

    float radius() const { return radius_; }
    // Refuses negative or non-finite radii.
    bool setRadius(float radius);
    const Vec3& center() const { return center_; }
    bool setCenter(const Vec3& center);

    bool containsPoint(const Vec3& worldPoint) const override;

protected:
    std::unique_ptr<btCollisionShape> createShape(const Vec3& worldScale) override;
    Vec3 shapeOffset() const override { return center_; }
    void drawShape(DebugDraw& draw, const Color& color) const override;

private:
    float worldRadius() const;

    float radius_ = 0.5f;
    Vec3 center_;
};

} // namespace kr
