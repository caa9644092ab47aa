#pragma once

#include "platform/scene/Component.h"
#include "platform/spline/PathDirection.h"
#include "platform/spline/PathSample.h"
#include "platform/spline/SplineCurve.h"
#include "platform/spline/SplinePoint.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kr {

// A smooth path through authored control points, placed by its object's node: the points are in the
// node's local space and every query answers in world space. Percents run from 0 to 1 by arc length
// (0.5 is half-way along), in double precision.
//
// The world-space curve is cached. A level's track does not move during a race, so the cache is only
// rebuilt when the node or one of its ancestors has been moved since (their versions change), when
// the points change, or on rebuild().
class SplinePath : public Component {
public:
    using Direction = PathDirection;

    // Replaces the control points. Points with a non-finite value or a negative size are refused:
    // the path keeps its previous points, the reason is logged, and the call returns false.
    bool setPoints(std::vector<SplinePoint> points);
    const std::vector<SplinePoint>& points() const { return points_; }
    // An empty string when the points can make a path, otherwise what is wrong ("point 3: ...").
    static std::string validatePoints(const std::vector<SplinePoint>& points);

    // A closed path runs from its last point back to its first.
    void setClosed(bool closed);
    bool closed() const { return closed_; }

    // Forgets the cached world-space curve; the next query builds it again.
    void rebuild() { dirty_ = true; }

    // World length between two percents (in either order).
    float length(double fromPercent = 0.0, double toPercent = 1.0) const;
    PathSample evaluate(double percent) const;
    Vec3 evaluatePosition(double percent) const;
    // The exact nearest point of the whole path (or of the part between the two percents) to a world
    // point. A non-finite point gets the sample at fromPercent.
    PathSample project(const Vec3& worldPoint, double fromPercent = 0.0, double toPercent = 1.0) const;
    // The same, for a point that asks again each step a little further on (SplineCurve::Hint).
    PathSample project(const Vec3& worldPoint, double fromPercent, double toPercent,
                       SplineCurve::Hint& hint) const;
    // Percent reached after moving `distance` world units along the path; never past 1 (or 0 going
    // backward). A negative distance moves the other way.
    double travel(double startPercent, float distance, Direction direction = Direction::Forward) const;

    int pointCount() const { return static_cast<int>(points_.size()); }
    // World position of an authored point. An index out of range is logged and clamped.
    Vec3 pointPosition(int index) const;

    // The world-space curve, brought up to date.
    const SplineCurve& curve() const;

private:
    using NodeStamp = std::pair<const SceneNode*, uint64_t>;
    bool placementChanged() const;
    void rebuildCurve() const;

    std::vector<SplinePoint> points_;
    bool closed_ = false;

    mutable SplineCurve curve_;
    mutable std::vector<NodeStamp> placementStamp_; // the node and its ancestors with their versions
    mutable bool dirty_ = true;
};

} // namespace kr
