#pragma once

#include "platform/spline/Vec3d.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace kr {

// Bounding-volume tree over the short pieces a path is cut into (pieces are numbered in path order).
// nearest() visits pieces closest-box-first and skips every box that cannot beat the best distance
// found so far, so a query near the path refines only a handful of pieces, yet the answer is the
// global nearest: no box that could hold a closer point is ever skipped.
class PieceTree {
public:
    struct Box {
        Vec3d min;
        Vec3d max;
    };

    // One conservative box per piece, in path order.
    void build(std::vector<Box> pieceBoxes);
    bool empty() const { return nodes_.empty(); }
    int pieceCount() const { return static_cast<int>(pieceBoxes_.size()); }

    // refine(piece, bestSquared) returns the squared distance from the query to the piece (any value
    // at or above bestSquared when it cannot do better) and records its own answer. Only pieces
    // numbered firstPiece..lastPiece are offered. Returns the best squared distance seen.
    // A search may start from a distance already known (one piece refined before, `seedPiece`,
    // which is then not offered again): only what can beat it is looked at. Pieces exactly as near
    // as each other are then told apart by a different order than a search from nothing would use,
    // so `tied`, when given, is set whenever a piece or box came out exactly as near as the best.
    template <typename Refine>
    double nearest(const Vec3d& query, int firstPiece, int lastPiece, Refine&& refine,
                   double seedBest = std::numeric_limits<double>::infinity(), int seedPiece = -1,
                   bool* tied = nullptr) const;

    static double squaredDistanceToBox(const Vec3d& p, const Box& box);

private:
    struct Node {
        Box box;
        int32_t firstPiece = 0; // smallest and largest piece number below this node
        int32_t lastPiece = 0;
        int32_t right = -1; // second child (the first is the next node); -1 on leaves
        int32_t begin = 0;  // leaves: range in order_
        int32_t count = 0;
    };

    int32_t buildNode(int32_t begin, int32_t end, int depth);

    static constexpr int kLeafSize = 4;
    static constexpr int kMaxDepth = 60;

    std::vector<Node> nodes_;
    std::vector<int32_t> order_;
    std::vector<Box> pieceBoxes_;
};

inline double PieceTree::squaredDistanceToBox(const Vec3d& p, const Box& box) {
    auto axis = [](double v, double lo, double hi) {
        const double below = lo - v;
        const double above = v - hi;
        const double out = below > 0.0 ? below : (above > 0.0 ? above : 0.0);
        return out * out;
    };
    return axis(p.x, box.min.x, box.max.x) + axis(p.y, box.min.y, box.max.y) +
           axis(p.z, box.min.z, box.max.z);
}

template <typename Refine>
double PieceTree::nearest(const Vec3d& query, int firstPiece, int lastPiece, Refine&& refine, double seedBest,
                          int seedPiece, bool* tied) const {
    double best = seedBest;
    const auto noteTie = [&](double value) {
        if (tied != nullptr && value == best) {
            *tied = true;
        }
    };
    if (nodes_.empty() || firstPiece > lastPiece) {
        return best;
    }
    struct Entry {
        int32_t node;
        double bound;
    };
    // Depth is capped at build time, so the stack of pending far children cannot overflow.
    std::array<Entry, kMaxDepth + 4> stack;
    int top = 0;
    stack[top++] = {0, squaredDistanceToBox(query, nodes_[0].box)};
    while (top > 0) {
        const Entry entry = stack[--top];
        if (entry.bound >= best) {
            noteTie(entry.bound);
            continue;
        }
        int32_t index = entry.node;
        // Walk down toward the nearer child, leaving the farther one for later.
        while (true) {
            const Node& node = nodes_[static_cast<size_t>(index)];
            if (node.right < 0) {
                for (int32_t i = node.begin; i < node.begin + node.count; ++i) {
                    const int32_t piece = order_[static_cast<size_t>(i)];
                    if (piece < firstPiece || piece > lastPiece || piece == seedPiece) {
                        continue;
                    }
                    const double bound = squaredDistanceToBox(query, pieceBoxes_[static_cast<size_t>(piece)]);
                    if (bound >= best) {
                        noteTie(bound);
                        continue;
                    }
                    const double d = refine(piece, best);
                    noteTie(d);
                    if (d < best) {
                        best = d;
                    }
                }
                break;
            }
            const int32_t children[2] = {index + 1, node.right};
            double bounds[2];
            for (int k = 0; k < 2; ++k) {
                const Node& child = nodes_[static_cast<size_t>(children[k])];
                const bool inRange = child.lastPiece >= firstPiece && child.firstPiece <= lastPiece;
                bounds[k] = inRange ? squaredDistanceToBox(query, child.box)
                                    : std::numeric_limits<double>::infinity();
            }
            const int nearer = bounds[1] < bounds[0] ? 1 : 0;
            const int farther = 1 - nearer;
            if (bounds[farther] < best) {
                stack[top++] = {children[farther], bounds[farther]};
            } else {
                noteTie(bounds[farther]);
            }
            if (bounds[nearer] >= best) {
                noteTie(bounds[nearer]);
                break;
            }
            index = children[nearer];
        }
    }
    return best;
}

} // namespace kr
