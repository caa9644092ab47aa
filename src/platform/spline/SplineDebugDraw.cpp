/*
 * Turns a path's cached curve into world-space debug lines: the curve's own strip is cut into
 * point pairs, then each authored point adds one tick.
 */
#include "platform/spline/SplineDebugDraw.h"

#include "platform/spline/SplinePath.h"

namespace kr {

std::vector<Vec3> SplineDebugDraw::polyline(const SplinePath& path, float maxStep) {
    return path.curve().polyline(maxStep);
}

std::vector<Vec3> SplineDebugDraw::lineList(const SplinePath& path, float maxStep, float tickLength) {
    const std::vector<Vec3> strip = polyline(path, maxStep);
    std::vector<Vec3> lines;
    lines.reserve(strip.size() * 2 + static_cast<size_t>(path.pointCount()) * 2);
    for (size_t i = 0; i + 1 < strip.size(); ++i) {
        lines.push_back(strip[i]);
        lines.push_back(strip[i + 1]);
    }
    for (int i = 0; i < path.pointCount(); ++i) {
        const Vec3 point = path.pointPosition(i);
        // An authored point carries no percent, so projecting it onto the curve supplies the right
        // vector there; the tick stays centred on the point itself.
        const PathSample s = path.project(point);
        lines.push_back(point - s.right * (tickLength * 0.5f));
        lines.push_back(point + s.right * (tickLength * 0.5f));
    }
    return lines;
}

} // namespace kr
