#pragma once

#include "platform/math/Vec3.h"

#include <array>
#include <cstddef>

namespace kr {

class Collider;

struct ContactPoint {
    Vec3 position;           // world space, midway between the two surfaces
    Vec3 normal;             // unit, pointing from the other collider toward this one
    float separation = 0.0f; // negative while the shapes overlap
};

// The points of one contact. Fixed capacity so a contact never allocates; Bullet keeps at most four
// points per manifold, and a pair rarely has more than two manifolds.
class ContactPoints {
public:
    static constexpr size_t Capacity = 8;

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const ContactPoint& operator[](size_t i) const { return points_[i]; }
    const ContactPoint& front() const { return points_[0]; }
    const ContactPoint* begin() const { return points_.data(); }
    const ContactPoint* end() const { return points_.data() + count_; }

    // Returns false (and drops the point) when full.
    bool push(const ContactPoint& point) {
        if (count_ == Capacity) {
            return false;
        }
        points_[count_++] = point;
        return true;
    }
    void clear() { count_ = 0; }

private:
    std::array<ContactPoint, Capacity> points_{};
    size_t count_ = 0;
};

// A touch between two solid colliders, as one side sees it. An exit carries no points.
struct Contact {
    Collider* other = nullptr; // the collider touched
    Collider* self = nullptr;  // this side's collider
    ContactPoints points;
    // This side's body velocity minus the other's as the step began, before the contact changed them
    // (a static side counts as 0).
    Vec3 relativeVelocity;
};

} // namespace kr
