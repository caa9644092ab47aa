#pragma once

#include "platform/math/Vec3.h"

#include <vector>

namespace kr {

class SplinePath;

// Line work for the debug overlay: the path as world-space line segments.
class SplineDebugDraw {
public:
    // Points along the path no more than maxStep apart, ends included (a line strip).
    static std::vector<Vec3> polyline(const SplinePath& path, float maxStep = 1.0f);
    // The same as a line list (two points per segment), with a short tick along the path's right at
    // every authored point so the control points and the banking show.
    static std::vector<Vec3> lineList(const SplinePath& path, float maxStep = 1.0f, float tickLength = 1.0f);
};

} // namespace kr
