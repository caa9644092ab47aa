#pragma once

#include "platform/spline/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kr::test {

// The nearest point of a path found the slow, obvious way: dense samples along the path by percent,
// then golden-section refinement around every sampled valley that could hold the minimum. Knows
// nothing of the projection's tree or segments.
class BruteForceNearest {
public:
    struct Answer {
        double percent = 0.0;
        double distance = 0.0;
        // Best distance from a valley well apart (more than 2 units of path) from the answer's: tells
        // whether the answer's place is well defined.
        double runnerUp = 1e30;
    };

    BruteForceNearest(const SplinePath& path, double spacing) : path_(path) {
        length_ = path.length();
        const int n = std::max(2, static_cast<int>(std::ceil(length_ / spacing)) + 1);
        for (int i = 0; i < n; ++i) {
            const double p = static_cast<double>(i) / (n - 1);
            percents_.push_back(p);
            positions_.push_back(path.evaluatePosition(p));
        }
        spacing_ = length_ / (n - 1);
    }

    Answer nearest(const Vec3& q) const {
        std::vector<double> d(positions_.size());
        double bestSampled = 1e30;
        for (size_t i = 0; i < positions_.size(); ++i) {
            d[i] = Vec3::distance(positions_[i], q);
            bestSampled = std::min(bestSampled, d[i]);
        }
        std::vector<Answer> valleys;
        for (size_t i = 0; i < d.size(); ++i) {
            const bool valley = (i == 0 || d[i] <= d[i - 1]) && (i + 1 == d.size() || d[i] <= d[i + 1]);
            if (valley && d[i] <= bestSampled + spacing_) {
                const double lo = percents_[i == 0 ? 0 : i - 1];
                const double hi = percents_[std::min(i + 1, d.size() - 1)];
                valleys.push_back(refine(q, lo, hi));
            }
        }
        if (valleys.empty()) {
            return {};
        }
        Answer best = valleys[0];
        for (const Answer& v : valleys) {
            if (v.distance < best.distance) {
                best = v;
            }
        }
        for (const Answer& v : valleys) {
            if (std::fabs(v.percent - best.percent) * length_ > 2.0) {
                best.runnerUp = std::min(best.runnerUp, v.distance);
            }
        }
        return best;
    }

private:
    Answer refine(const Vec3& q, double lo, double hi) const {
        auto dist = [&](double p) {
            return static_cast<double>(Vec3::distance(path_.evaluatePosition(p), q));
        };
        const double g = (std::sqrt(5.0) - 1.0) / 2.0;
        double a = lo;
        double b = hi;
        for (int i = 0; i < 60 && (b - a) * length_ > 1e-7; ++i) {
            const double c = b - g * (b - a);
            const double e = a + g * (b - a);
            if (dist(c) < dist(e)) {
                b = e;
            } else {
                a = c;
            }
        }
        Answer answer{0.5 * (a + b), dist(0.5 * (a + b))};
        for (const double end : {lo, hi}) {
            if (dist(end) < answer.distance) {
                answer = {end, dist(end)};
            }
        }
        return answer;
    }

    const SplinePath& path_;
    double length_ = 0.0;
    double spacing_ = 0.0;
    std::vector<double> percents_;
    std::vector<Vec3> positions_;
};

} // namespace kr::test
