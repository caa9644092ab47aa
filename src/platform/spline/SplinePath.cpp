/*
 * Keeps authored points in node space and answers queries from a cached world-space curve. Setters
 * only mark the cache dirty; curve() compares that flag and the recorded node versions, and
 * rebuilds before handing the curve out. Curve queries go through curve(), so a const call may
 * rewrite the mutable cache.
 */
#include "platform/spline/SplinePath.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// Stops at the first problem found. An empty list passes, and so do a size of 0 and a zero normal.
std::string SplinePath::validatePoints(const std::vector<SplinePoint>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
        const SplinePoint& p = points[i];
        const std::string where = "point " + std::to_string(i) + ": ";
        if (!finite(p.position)) {
            return where + "position is not a finite number";
        }
        if (!finite(p.normal)) {
            return where + "normal is not a finite number";
        }
        if (!std::isfinite(p.size)) {
            return where + "size is not a finite number";
        }
        // NaN compares false with 0, so this test relies on the finite check above it.
        if (p.size < 0.0f) {
            return where + "size is negative";
        }
    }
    return {};
}

bool SplinePath::setPoints(std::vector<SplinePoint> points) {
    const std::string problem = validatePoints(points);
    if (!problem.empty()) {
        Log::error("SplinePath '" + object().name() + "': " + problem + "; the points were not changed");
        return false;
    }
    points_ = std::move(points);
    dirty_ = true;
    return true;
}

void SplinePath::setClosed(bool closed) {
    closed_ = closed;
    dirty_ = true;
}

// Walks from the node to the root in the order rebuildCurve recorded. Stamped pointers are
// compared but not followed.
bool SplinePath::placementChanged() const {
    size_t i = 0;
    for (const SceneNode* n = &node(); n != nullptr; n = n->parent(), ++i) {
        // The size test comes first because the chain may have grown beyond the stamp.
        if (i >= placementStamp_.size() || placementStamp_[i].first != n ||
            placementStamp_[i].second != n->version()) {
            return true;
        }
    }
    // Catches a chain that became shorter: three stamped nodes against two now leaves i at 2,
    // which counts as changed.
    return i != placementStamp_.size();
}

void SplinePath::rebuildCurve() const {
    const SceneNode& n = node();
    const Mat4 toWorld = n.localToWorld();
    // Normals get the rotation alone, so the node's translation and scale stay out of them.
    const Quat rotation = n.rotation();
    std::vector<SplinePoint> world;
    world.reserve(points_.size());
    for (const SplinePoint& p : points_) {
        // Sizes are widths in world units and stay as authored; only positions and normals follow
        // the node.
        world.push_back({toWorld.transformPoint(p.position), p.size, rotation.rotate(p.normal)});
    }
    if (world.empty()) {
        // Queries on a path without points answer with the node's own place rather than the origin.
        world.push_back({n.position(), 0.0f, n.up()});
    }
    curve_.build(world, closed_, n.forward());

    placementStamp_.clear();
    for (const SceneNode* a = &n; a != nullptr; a = a->parent()) {
        placementStamp_.emplace_back(a, a->version());
    }
    dirty_ = false;
}

const SplineCurve& SplinePath::curve() const {
    if (dirty_ || placementChanged()) {
        rebuildCurve();
    }
    return curve_;
}

float SplinePath::length(double fromPercent, double toPercent) const {
    const SplineCurve& c = curve();
    // A non-finite percent counts as 0. On a 200-unit path, 0.9 to 0.1 gives 0.8 x 200 = 160, even
    // when the path is closed: the short way over the seam is not considered.
    auto clamp = [](double p) { return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0; };
    return static_cast<float>(std::fabs(clamp(toPercent) - clamp(fromPercent)) * c.length());
}

PathSample SplinePath::evaluate(double percent) const {
    return curve().evaluate(percent);
}

Vec3 SplinePath::evaluatePosition(double percent) const {
    return curve().evaluatePosition(percent);
}

PathSample SplinePath::project(const Vec3& worldPoint, double fromPercent, double toPercent) const {
    return curve().project(worldPoint, fromPercent, toPercent);
}

PathSample SplinePath::project(const Vec3& worldPoint, double fromPercent, double toPercent,
                               SplineCurve::Hint& hint) const {
    return curve().project(worldPoint, fromPercent, toPercent, hint);
}

double SplinePath::travel(double startPercent, float distance, Direction direction) const {
    return curve().travel(startPercent, static_cast<double>(distance), direction);
}

Vec3 SplinePath::pointPosition(int index) const {
    // Must precede the clamp below, whose upper bound would be -1 without points; std::clamp needs
    // its low bound no greater than its high one.
    if (points_.empty()) {
        Log::error("SplinePath '" + object().name() + "': point position asked of a path without points");
        return node().position();
    }
    if (index < 0 || index >= pointCount()) {
        Log::error("SplinePath '" + object().name() + "': point index " + std::to_string(index) +
                   " is outside 0.." + std::to_string(pointCount() - 1));
        // With four points, index 7 becomes 3 and -2 becomes 0.
        index = std::clamp(index, 0, pointCount() - 1);
    }
    return node().transformPoint(points_[static_cast<size_t>(index)].position);
}

} // namespace kr
