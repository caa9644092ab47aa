#include "platform/spline/SplineCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kr {
namespace {

// Piece length aimed for when cutting segments: short enough that the projection tree's boxes are
// tight and the distance along one piece has a single minimum in practice, long enough to keep the
// tree small.
constexpr double kPieceLength = 2.0;
constexpr int kMinPiecesPerSegment = 4;
constexpr int kMaxPiecesPerSegment = 256;
// Points closer than this count as one.
constexpr double kSamePoint = 1e-5;

// Five-point Gauss-Legendre on [-1, 1]: exact for polynomials up to degree 9, and the speed of a
// cubic is smooth enough that one short piece needs no more.
constexpr double kGaussNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                   0.9061798459386640};
constexpr double kGaussWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                     0.2369268850561891, 0.2369268850561891};

double clampPercent(double p) {
    if (!(p >= 0.0)) { // NaN lands here too
        return 0.0;
    }
    return p > 1.0 ? 1.0 : p;
}

bool finite(const Vec3d& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vec3d normalizedOr(const Vec3d& v, const Vec3d& fallback) {
    const double len = v.length();
    return len > 1e-12 ? v / len : fallback;
}

// Any unit vector perpendicular to the unit vector f, preferring world up.
Vec3d perpendicularUp(const Vec3d& f) {
    for (const Vec3d& axis : {Vec3d{0, 1, 0}, Vec3d{0, 0, 1}, Vec3d{1, 0, 0}}) {
        const Vec3d candidate = axis - f * Vec3d::dot(axis, f);
        const double len = candidate.length();
        if (len > 1e-6) {
            return candidate / len;
        }
    }
    return {0, 1, 0};
}

double hermite(double v0, double v1, double m0, double m1, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * v0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * v1 + (t3 - t2) * m1;
}

} // namespace

void SplineCurve::build(const std::vector<SplinePoint>& worldPoints, bool closed,
                        const Vec3& fallbackForward) {
    segments_.clear();
    attributes_.clear();
    closed_ = closed;
    fallbackForward_ = normalizedOr(Vec3d(fallbackForward), {0, 0, 1});
    onlyPoint_ = worldPoints.empty() ? SplinePoint{} : worldPoints.front();

    std::vector<Vec3d> p;
    std::vector<Vec3d> n;
    std::vector<double> size;
    for (const SplinePoint& point : worldPoints) {
        const Vec3d position(point.position);
        if (!p.empty() && (position - p.back()).length() < kSamePoint) {
            continue;
        }
        p.push_back(position);
        n.push_back(normalizedOr(Vec3d(point.normal), {0, 1, 0}));
        size.push_back(point.size);
    }
    if (closed_ && p.size() > 2 && (p.back() - p.front()).length() < kSamePoint) {
        p.pop_back();
        n.pop_back();
        size.pop_back();
    }
    const int count = static_cast<int>(p.size());
    if (count < 3) {
        closed_ = false; // two points make a line whichever way round; one point is no loop
    }

    // Centripetal knots (alpha 0.5) keep the curve from looping or cusping on uneven spacing,
    // which uniform Catmull-Rom does on tight hairpins.
    auto point = [&](int i) -> Vec3d {
        if (closed_) {
            return p[static_cast<size_t>((i % count + count) % count)];
        }
        if (i < 0) {
            return p[0] * 2.0 - p[1]; // mirrored ends give the end segments a natural tangent
        }
        if (i >= count) {
            return p[static_cast<size_t>(count - 1)] * 2.0 - p[static_cast<size_t>(count - 2)];
        }
        return p[static_cast<size_t>(i)];
    };
    auto scalar = [&](const std::vector<double>& v, int i) {
        if (closed_) {
            return v[static_cast<size_t>((i % count + count) % count)];
        }
        return v[static_cast<size_t>(std::clamp(i, 0, count - 1))];
    };
    auto knot = [](const Vec3d& a, const Vec3d& b) { return std::max(std::sqrt((b - a).length()), 1e-6); };

    const int segmentCount = count < 2 ? 0 : (closed_ ? count : count - 1);
    for (int i = 0; i < segmentCount; ++i) {
        const Vec3d p0 = point(i - 1);
        const Vec3d p1 = point(i);
        const Vec3d p2 = point(i + 1);
        const Vec3d p3 = point(i + 2);
        const double d0 = knot(p0, p1);
        const double d1 = knot(p1, p2);
        const double d2 = knot(p2, p3);
        // Tangents of the non-uniform Catmull-Rom spline, scaled to the segment's own knot span.
        const Vec3d m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
        const Vec3d m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
        segments_.push_back(CurveSegment::hermite(p1, p2, m1, m2));

        Attributes a;
        const auto next = static_cast<size_t>((i + 1) % count);
        a.normal0 = n[static_cast<size_t>(i)];
        a.normal1 = n[next];
        a.size0 = size[static_cast<size_t>(i)];
        a.size1 = size[next];
        a.sizeTangent0 = (scalar(size, i + 1) - scalar(size, i - 1)) * 0.5;
        a.sizeTangent1 = (scalar(size, i + 2) - scalar(size, i)) * 0.5;
        attributes_.push_back(a);
    }
    buildPieces();
}

void SplineCurve::buildPieces() {
    firstPiece_.clear();
    pieceSegment_.clear();
    pieceStart_.clear();
    std::vector<PieceTree::Box> boxes;
    double total = 0.0;
    for (int s = 0; s < segmentCount(); ++s) {
        const CurveSegment& seg = segments_[static_cast<size_t>(s)];
        // The Bezier control polygon bounds the arc length from above: a cheap, safe piece count.
        const Vec3d b0 = seg.position(0.0);
        const Vec3d b3 = seg.position(1.0);
        const Vec3d b1 = b0 + seg.velocity(0.0) / 3.0;
        const Vec3d b2 = b3 - seg.velocity(1.0) / 3.0;
        const double polygon = (b1 - b0).length() + (b2 - b1).length() + (b3 - b2).length();
        const int pieces = std::clamp(static_cast<int>(std::ceil(polygon / kPieceLength)),
                                      kMinPiecesPerSegment, kMaxPiecesPerSegment);
        firstPiece_.push_back(static_cast<int>(pieceSegment_.size()));
        for (int k = 0; k < pieces; ++k) {
            const double ta = static_cast<double>(k) / pieces;
            const double tb = static_cast<double>(k + 1) / pieces;
            pieceSegment_.push_back(s);
            pieceStart_.push_back(total);
            total += arcLength(s, ta, tb);

            // Control points of the piece's own Bezier form: the piece lies inside their box.
            const double span = (tb - ta) / 3.0;
            const Vec3d c0 = seg.position(ta);
            const Vec3d c3 = seg.position(tb);
            const Vec3d c1 = c0 + seg.velocity(ta) * span;
            const Vec3d c2 = c3 - seg.velocity(tb) * span;
            PieceTree::Box box{c0, c0};
            for (const Vec3d& c : {c1, c2, c3}) {
                box.min = {std::min(box.min.x, c.x), std::min(box.min.y, c.y), std::min(box.min.z, c.z)};
                box.max = {std::max(box.max.x, c.x), std::max(box.max.y, c.y), std::max(box.max.z, c.z)};
            }
            // Rounding in the power form must not let the curve poke out of its box.
            const double pad = 1e-9 * (1.0 + std::fabs(c0.x) + std::fabs(c0.y) + std::fabs(c0.z));
            box.min = box.min - Vec3d{pad, pad, pad};
            box.max = box.max + Vec3d{pad, pad, pad};
            boxes.push_back(box);
        }
    }
    firstPiece_.push_back(static_cast<int>(pieceSegment_.size()));
    pieceStart_.push_back(total);
    length_ = total;
    tree_.build(std::move(boxes));
    startLocation_ = locate(0.0);
    endLocation_ = locate(length_);
    lastProjection_.valid = false;
}

double SplineCurve::arcLength(int segment, double t0, double t1) const {
    const CurveSegment& seg = segments_[static_cast<size_t>(segment)];
    const double half = (t1 - t0) * 0.5;
    const double mid = (t0 + t1) * 0.5;
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) {
        sum += kGaussWeights[i] * seg.speed(mid + half * kGaussNodes[i]);
    }
    return sum * half;
}

double SplineCurve::pieceStartT(int piece) const {
    const int s = pieceSegment_[static_cast<size_t>(piece)];
    const int first = firstPiece_[static_cast<size_t>(s)];
    const int pieces = firstPiece_[static_cast<size_t>(s) + 1] - first;
    return static_cast<double>(piece - first) / pieces;
}

double SplineCurve::pieceEndT(int piece) const {
    const int s = pieceSegment_[static_cast<size_t>(piece)];
    const int first = firstPiece_[static_cast<size_t>(s)];
    const int pieces = firstPiece_[static_cast<size_t>(s) + 1] - first;
    return static_cast<double>(piece - first + 1) / pieces;
}

int SplineCurve::pieceAt(const Location& location) const {
    const auto s = static_cast<size_t>(location.segment);
    const int first = firstPiece_[s];
    const int pieces = firstPiece_[s + 1] - first;
    const int k = std::clamp(static_cast<int>(location.t * pieces), 0, pieces - 1);
    return first + k;
}

SplineCurve::Location SplineCurve::locate(double distance) const {
    if (segments_.empty()) {
        return {};
    }
    distance = std::clamp(std::isfinite(distance) ? distance : 0.0, 0.0, length_);
    // Last piece starting at or before the distance.
    const auto it = std::upper_bound(pieceStart_.begin(), pieceStart_.end() - 1, distance);
    const int piece = std::max(static_cast<int>(it - pieceStart_.begin()) - 1, 0);
    const int segment = pieceSegment_[static_cast<size_t>(piece)];
    const double ta = pieceStartT(piece);
    const double tb = pieceEndT(piece);
    const double target = distance - pieceStart_[static_cast<size_t>(piece)];
    const double pieceLength =
        pieceStart_[static_cast<size_t>(piece) + 1] - pieceStart_[static_cast<size_t>(piece)];
    if (pieceLength <= 0.0) {
        return {segment, ta};
    }
    // Newton on the arc length from the piece start, kept inside a shrinking bracket so a slow
    // spot of the curve (low speed) cannot throw it out of the piece.
    double lo = ta;
    double hi = tb;
    double t = ta + (tb - ta) * (target / pieceLength);
    const CurveSegment& seg = segments_[static_cast<size_t>(segment)];
    for (int i = 0; i < 30; ++i) {
        const double error = arcLength(segment, ta, t) - target;
        if (std::fabs(error) < 1e-10 * (1.0 + length_)) {
            break;
        }
        (error > 0.0 ? hi : lo) = t;
        const double speed = seg.speed(t);
        double next = speed > 1e-12 ? t - error / speed : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) {
            next = 0.5 * (lo + hi);
        }
        t = next;
    }
    return {segment, t};
}

double SplineCurve::distanceAt(const Location& location) const {
    if (segments_.empty()) {
        return 0.0;
    }
    const int piece = pieceAt(location);
    return pieceStart_[static_cast<size_t>(piece)] +
           arcLength(location.segment, pieceStartT(piece), location.t);
}

PathSample SplineCurve::pointSample(double percent) const {
    PathSample sample;
    const Vec3d forward = fallbackForward_;
    const Vec3d up = [&] {
        const Vec3d n = normalizedOr(Vec3d(onlyPoint_.normal), {0, 1, 0});
        const Vec3d candidate = n - forward * Vec3d::dot(n, forward);
        return candidate.length() > 1e-6 ? candidate / candidate.length() : perpendicularUp(forward);
    }();
    sample.position = onlyPoint_.position;
    sample.forward = forward.toFloat();
    sample.up = up.toFloat();
    sample.right = Vec3d::cross(up, forward).toFloat();
    sample.rotation = Quat::lookRotation(sample.forward, sample.up);
    sample.size = onlyPoint_.size;
    sample.percent = percent;
    return sample;
}

PathSample SplineCurve::sampleAt(const Location& location, double percent) const {
    if (segments_.empty()) {
        return pointSample(percent);
    }
    const auto s = static_cast<size_t>(location.segment);
    const CurveSegment& seg = segments_[s];
    const Attributes& a = attributes_[s];
    const double t = location.t;

    Vec3d forward = seg.velocity(t);
    if (forward.length() < 1e-9) {
        // A momentary stop of the parameter (a cusp): the chord around it still has a direction.
        forward = seg.position(std::min(t + 1e-3, 1.0)) - seg.position(std::max(t - 1e-3, 0.0));
        if (forward.length() < 1e-12) {
            forward = seg.position(1.0) - seg.position(0.0);
        }
    }
    forward = normalizedOr(forward, fallbackForward_);

    // Normals are blended in t and then made perpendicular to the tangent; opposite normals at the
    // two ends blend through zero, and the nearer end's normal is the honest answer there.
    Vec3d normal = a.normal0 * (1.0 - t) + a.normal1 * t;
    if (normal.length() < 1e-6) {
        normal = t < 0.5 ? a.normal0 : a.normal1;
    }
    Vec3d up = normal - forward * Vec3d::dot(normal, forward);
    up = up.length() > 1e-6 ? up / up.length() : perpendicularUp(forward);

    const double size = std::clamp(hermite(a.size0, a.size1, a.sizeTangent0, a.sizeTangent1, t),
                                   std::min(a.size0, a.size1), std::max(a.size0, a.size1));

    PathSample sample;
    sample.position = seg.position(t).toFloat();
    sample.forward = forward.toFloat();
    sample.up = up.toFloat();
    sample.right = Vec3d::cross(up, forward).toFloat();
    sample.rotation = Quat::lookRotation(sample.forward, sample.up);
    sample.size = static_cast<float>(size);
    sample.percent = percent;
    return sample;
}

PathSample SplineCurve::evaluate(double percent) const {
    percent = clampPercent(percent);
    return sampleAt(locate(percent * length_), percent);
}

Vec3 SplineCurve::evaluatePosition(double percent) const {
    if (segments_.empty()) {
        return onlyPoint_.position;
    }
    const Location location = locate(clampPercent(percent) * length_);
    return segments_[static_cast<size_t>(location.segment)].position(location.t).toFloat();
}

double SplineCurve::nearestOnPiece(int segment, double ta, double tb, const Vec3d& query, double& t) const {
    const CurveSegment& seg = segments_[static_cast<size_t>(segment)];
    auto squared = [&](double u) { return (seg.position(u) - query).lengthSquared(); };

    // A coarse look first so Newton starts in the right valley, then Newton on the derivative of
    // the squared distance inside the bracket around the best sample.
    constexpr int kSamples = 4;
    double samples[kSamples + 1];
    int bestIndex = 0;
    double best = 0.0;
    for (int i = 0; i <= kSamples; ++i) {
        samples[i] = ta + (tb - ta) * i / kSamples;
        const double d = squared(samples[i]);
        if (i == 0 || d < best) {
            best = d;
            bestIndex = i;
        }
    }
    double bestT = samples[bestIndex];
    double lo = samples[std::max(bestIndex - 1, 0)];
    double hi = samples[std::min(bestIndex + 1, kSamples)];
    double u = bestT;
    for (int i = 0; i < 20 && hi - lo > 1e-13; ++i) {
        const Vec3d offset = seg.position(u) - query;
        const Vec3d velocity = seg.velocity(u);
        const double slope = Vec3d::dot(offset, velocity);
        const double curvature = Vec3d::dot(velocity, velocity) + Vec3d::dot(offset, seg.acceleration(u));
        (slope > 0.0 ? hi : lo) = u;
        double next = curvature > 0.0 ? u - slope / curvature : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) {
            next = 0.5 * (lo + hi);
        }
        if (std::fabs(next - u) < 1e-14) {
            break;
        }
        u = next;
    }
    const double d = squared(u);
    if (d < best) {
        best = d;
        bestT = u;
    }
    t = bestT;
    return best;
}

PathSample SplineCurve::project(const Vec3& point, double fromPercent, double toPercent) const {
    Hint none;
    return project(point, fromPercent, toPercent, none);
}

PathSample SplineCurve::project(const Vec3& point, double fromPercent, double toPercent, Hint& hint) const {
    fromPercent = clampPercent(fromPercent);
    toPercent = clampPercent(toPercent);
    if (fromPercent > toPercent) {
        std::swap(fromPercent, toPercent);
    }
    const Vec3d query(point);
    if (segments_.empty() || !finite(query)) {
        return evaluate(fromPercent);
    }
    LastProjection& last = lastProjection_;
    if (last.valid && last.point == point && last.fromPercent == fromPercent && last.toPercent == toPercent) {
        return last.answer;
    }
    const Location from = fromPercent == 0.0 ? startLocation_ : locate(fromPercent * length_);
    const Location to = toPercent == 1.0 ? endLocation_ : locate(toPercent * length_);
    const int firstPiece = pieceAt(from);
    const int lastPiece = pieceAt(to);

    Location best = from;
    int bestPiece = -1;
    const auto refine = [&](int piece, double bestSquared) {
        const int segment = pieceSegment_[static_cast<size_t>(piece)];
        double ta = pieceStartT(piece);
        double tb = pieceEndT(piece);
        if (piece == firstPiece) {
            ta = std::max(ta, from.t);
        }
        if (piece == lastPiece) {
            tb = std::min(tb, to.t);
        }
        if (tb < ta) {
            return bestSquared;
        }
        double t = ta;
        const double d = nearestOnPiece(segment, ta, tb, query, t);
        if (d < bestSquared) {
            best = {segment, t};
            bestPiece = piece;
        }
        return d;
    };
    // The piece of the last answer is refined first: the tree then only opens boxes that could beat
    // it. Two pieces exactly as near (a point abreast the joint of two segments) would be told apart
    // by that order instead of the tree's, so a tie sends the question through the plain search.
    constexpr double kNothing = std::numeric_limits<double>::infinity();
    const int seed = hint.piece >= firstPiece && hint.piece <= lastPiece ? hint.piece : -1;
    const double seedBest = seed >= 0 ? refine(seed, kNothing) : kNothing;
    bool tied = false;
    if (seedBest < kNothing) {
        tree_.nearest(query, firstPiece, lastPiece, refine, seedBest, seed, &tied);
    }
    if (!(seedBest < kNothing) || tied) {
        best = from;
        bestPiece = -1;
        tree_.nearest(query, firstPiece, lastPiece, refine);
    }
    hint.piece = bestPiece;
    const double percent = std::clamp(percentOf(distanceAt(best)), fromPercent, toPercent);
    last.answer = sampleAt(best, percent);
    last.point = point;
    last.fromPercent = fromPercent;
    last.toPercent = toPercent;
    last.valid = true;
    return last.answer;
}

double SplineCurve::travel(double startPercent, double distance, PathDirection direction) const {
    startPercent = clampPercent(startPercent);
    if (!std::isfinite(distance)) {
        return startPercent;
    }
    const double signedDistance = direction == PathDirection::Forward ? distance : -distance;
    if (length_ <= 0.0) {
        return signedDistance > 0.0 ? 1.0 : (signedDistance < 0.0 ? 0.0 : startPercent);
    }
    const double reached = startPercent * length_ + signedDistance;
    // Lengths come back to the game as floats; a float of the whole length must still reach the end.
    const double slack = length_ * 1.2e-7;
    if (reached >= length_ - slack) {
        return 1.0;
    }
    if (reached <= slack) {
        return 0.0;
    }
    return reached / length_;
}

std::vector<Vec3> SplineCurve::polyline(float maxStep) const {
    if (segments_.empty()) {
        return {onlyPoint_.position};
    }
    const double step = maxStep > 1e-3f && std::isfinite(maxStep) ? static_cast<double>(maxStep) : 1e-3;
    // Capped so a silly step cannot ask for millions of points.
    constexpr double kMaxSteps = 100000.0;
    const int steps = static_cast<int>(std::clamp(std::ceil(length_ / step), 1.0, kMaxSteps));
    std::vector<Vec3> points;
    points.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        points.push_back(evaluatePosition(static_cast<double>(i) / steps));
    }
    return points;
}

} // namespace kr
