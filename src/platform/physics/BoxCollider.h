#pragma once

#include "platform/physics/Collider.h"

namespace kr {

// An oriented box around the node, `size` in the node's local units (scaled with the node).
class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const Vec3& size, const Vec3& center = {}) : size_(size), center_(center) {}

    const Vec3& size() const { return size_; }
    // Refuses negative or non-finite sizes.
    bool setSize(const Vec3& size);
    const Vec3& center() const { return center_; }
    bool setCenter(const Vec3& center);

    bool containsPoint(const Vec3& worldPoint) const override;

protected:
    std::unique_ptr<btCollisionShape> createShape(const Vec3& worldScale) override;
    Vec3 shapeOffset() const override { return center_; }
    void drawShape(DebugDraw& draw, const Color& color) const override;

private:
    Vec3 size_ = Vec3::one();
    Vec3 center_;
};

} // namespace kr
