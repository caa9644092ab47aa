#pragma once

#include "platform/spline/CurveSegment.h"
#include "platform/spline/PathDirection.h"
#include "platform/spline/PathSample.h"
#include "platform/spline/PieceTree.h"
#include "platform/spline/SplinePoint.h"

#include <vector>

namespace kr {

// A centripetal Catmull-Rom curve through world-space control points, parametrised by arc length:
// percent p is the point p x length() from the start. SplinePath keeps one of these per node
// placement; it has no idea of scenes, so tests and benchmarks can drive it directly.
//
// Each segment is cut into short pieces of equal parameter span. The pieces carry the arc-length
// table (exact Gauss-Legendre lengths, not chord sums) and the boxes of the projection tree.
class SplineCurve {
public:
    // A point of the curve as (segment, parameter t in [0, 1] of that segment).
    struct Location {
        int segment = 0;
        double t = 0.0;
    };

    // Consecutive duplicate points are dropped (they would make zero-length segments). A closed curve
    // also runs from the last point back to the first. fallbackForward is the forward of a curve that
    // has no extent (no point, or all points in one place).
    void build(const std::vector<SplinePoint>& worldPoints, bool closed,
               const Vec3& fallbackForward = Vec3::forward());

    double length() const { return length_; }
    bool closed() const { return closed_; }
    int segmentCount() const { return static_cast<int>(segments_.size()); }
    int pieceCount() const { return static_cast<int>(pieceSegment_.size()); }

    PathSample evaluate(double percent) const;
    Vec3 evaluatePosition(double percent) const;
    // The exact nearest point of the curve between the two percents (in either order).
    PathSample project(const Vec3& point, double fromPercent = 0.0, double toPercent = 1.0) const;
    // The same answer, found sooner for a point that moves a little between questions (a kart each
    // step): the search starts from the piece of the last answer, which `hint` keeps.
    struct Hint {
        int piece = -1;
    };
    PathSample project(const Vec3& point, double fromPercent, double toPercent, Hint& hint) const;
    // Percent reached after moving `distance` world units from `startPercent`, held inside [0, 1].
    double travel(double startPercent, double distance,
                  PathDirection direction = PathDirection::Forward) const;
    // Points along the curve no farther than maxStep apart, both ends included.
    std::vector<Vec3> polyline(float maxStep) const;

    Location locate(double distance) const;
    double distanceAt(const Location& location) const;
    PathSample sampleAt(const Location& location, double percent) const;

private:
    struct Attributes {
        Vec3d normal0, normal1;
        double size0 = 1.0, size1 = 1.0;
        double sizeTangent0 = 0.0, sizeTangent1 = 0.0;
    };

    void buildPieces();
    double arcLength(int segment, double t0, double t1) const;
    int pieceAt(const Location& location) const;
    double pieceStartT(int piece) const;
    double pieceEndT(int piece) const;
    // Nearest point of one piece between parameters ta and tb: returns the squared distance, sets t.
    double nearestOnPiece(int segment, double ta, double tb, const Vec3d& query, double& t) const;
    PathSample pointSample(double percent) const;
    double percentOf(double distance) const { return length_ > 0.0 ? distance / length_ : 0.0; }

    // The last projection's question and answer. A kart's progress and its track-following both ask
    // for the same point in the same step, and a kart standing still asks the same thing every step.
    struct LastProjection {
        bool valid = false;
        Vec3 point;
        double fromPercent = 0.0;
        double toPercent = 0.0;
        PathSample answer;
    };

    std::vector<CurveSegment> segments_;
    std::vector<Attributes> attributes_;
    std::vector<int> firstPiece_;    // per segment, plus one past the last piece
    std::vector<int> pieceSegment_;  // per piece
    std::vector<double> pieceStart_; // arc length at the start of each piece, plus the total
    PieceTree tree_;
    // Where percents 0 and 1 lie: the bounds of every whole-path projection, found once.
    Location startLocation_;
    Location endLocation_;
    mutable LastProjection lastProjection_;
    double length_ = 0.0;
    bool closed_ = false;
    // A curve without segments is a single point (or nothing at all).
    SplinePoint onlyPoint_;
    Vec3d fallbackForward_{0.0, 0.0, 1.0};
};

} // namespace kr
