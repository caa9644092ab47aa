#pragma once

#include "platform/spline/Vec3d.h"

namespace kr {

// One cubic piece of a path between two control points, as p(t) = a + b t + c t^2 + d t^3 for
// t in [0, 1]. The power form is the cheapest to evaluate together with its derivatives, which
// the projection's Newton steps need at every iteration.
struct CurveSegment {
    Vec3d a, b, c, d;

    // Cubic Hermite through p0 and p1 with end tangents m0 and m1 (per unit t).
    static CurveSegment hermite(const Vec3d& p0, const Vec3d& p1, const Vec3d& m0, const Vec3d& m1) {
        CurveSegment s;
        s.a = p0;
        s.b = m0;
        s.c = (p1 - p0) * 3.0 - m0 * 2.0 - m1;
        s.d = (p0 - p1) * 2.0 + m0 + m1;
        return s;
    }

    Vec3d position(double t) const { return a + (b + (c + d * t) * t) * t; }
    Vec3d velocity(double t) const { return b + (c * 2.0 + d * (3.0 * t)) * t; }
    Vec3d acceleration(double t) const { return c * 2.0 + d * (6.0 * t); }
    double speed(double t) const { return velocity(t).length(); }
};

} // namespace kr
