/*
 * Builds the flat node array that nearest() walks. build() numbers the pieces in order_, and
 * buildNode() partitions that array in place, so each leaf is a contiguous range of it. Nodes are
 * stored parent first, then the whole left subtree, then the right one, so only the right child's
 * index has to be kept.
 */
#include "platform/spline/PieceTree.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace kr {
namespace {

Vec3d centre(const PieceTree::Box& b) {
    return (b.min + b.max) * 0.5;
}

double component(const Vec3d& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

} // namespace

void PieceTree::build(std::vector<Box> pieceBoxes) {
    pieceBoxes_ = std::move(pieceBoxes);
    nodes_.clear();
    order_.resize(pieceBoxes_.size());
    std::iota(order_.begin(), order_.end(), 0);
    if (pieceBoxes_.empty()) {
        return;
    }
    // An estimate only: 10 pieces reserve 6 nodes but make 7, so the vector can still grow during
    // the recursion.
    nodes_.reserve(pieceBoxes_.size() / kLeafSize * 2 + 2);
    buildNode(0, static_cast<int32_t>(order_.size()), 0);
}

int32_t PieceTree::buildNode(int32_t begin, int32_t end, int depth) {
    const auto index = static_cast<int32_t>(nodes_.size());
    // The slot is claimed before recursing so that the left child lands at index + 1. The node is
    // filled as a local copy because the recursion can reallocate nodes_.
    nodes_.emplace_back();
    Node node;
    const double inf = std::numeric_limits<double>::infinity();
    node.box = {{inf, inf, inf}, {-inf, -inf, -inf}};
    node.firstPiece = std::numeric_limits<int32_t>::max();
    node.lastPiece = std::numeric_limits<int32_t>::min();
    Box centres = node.box;
    for (int32_t i = begin; i < end; ++i) {
        const int32_t piece = order_[static_cast<size_t>(i)];
        const Box& b = pieceBoxes_[static_cast<size_t>(piece)];
        node.box.min = {std::min(node.box.min.x, b.min.x), std::min(node.box.min.y, b.min.y),
                        std::min(node.box.min.z, b.min.z)};
        node.box.max = {std::max(node.box.max.x, b.max.x), std::max(node.box.max.y, b.max.y),
                        std::max(node.box.max.z, b.max.z)};
        const Vec3d c = centre(b);
        centres.min = {std::min(centres.min.x, c.x), std::min(centres.min.y, c.y),
                       std::min(centres.min.z, c.z)};
        centres.max = {std::max(centres.max.x, c.x), std::max(centres.max.y, c.y),
                       std::max(centres.max.z, c.z)};
        // Splits shuffle order_, so this range may span pieces of other nodes; nearest() still
        // checks each piece in a leaf.
        node.firstPiece = std::min(node.firstPiece, piece);
        node.lastPiece = std::max(node.lastPiece, piece);
    }

    if (end - begin <= kLeafSize || depth >= kMaxDepth) {
        node.begin = begin;
        node.count = end - begin;
        nodes_[static_cast<size_t>(index)] = node;
        return index;
    }

    // Median split on the widest spread of piece centres: balanced, so the depth stays near log2(n).
    const Vec3d extent = centres.max - centres.min;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    // At least five pieces get here, so neither half is empty even when all centres coincide: 5
    // split into 2 and 3.
    const int32_t middle = begin + (end - begin) / 2;
    std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                     [this, axis](int32_t l, int32_t r) {
                         return component(centre(pieceBoxes_[static_cast<size_t>(l)]), axis) <
                                component(centre(pieceBoxes_[static_cast<size_t>(r)]), axis);
                     });
    buildNode(begin, middle, depth + 1);
    node.right = buildNode(middle, end, depth + 1);
    nodes_[static_cast<size_t>(index)] = node;
    return index;
}

} // namespace kr
