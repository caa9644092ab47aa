/*
 * Gathers valid frame times until a window is full, judges them once by their median and starts
 * over with an empty window. The tier can therefore change only on the frame that completes a
 * window.
 */
#include "platform/render/QualityTier.h"

#include <algorithm>
#include <cmath>

namespace kr {

QualityTier::QualityTier() : QualityTier(Settings{}) {}

QualityTier::QualityTier(const Settings& settings) : settings_(settings) {
    // At least one frame per window guarantees that a median exists; the cap never lies below the
    // starting wait.
    settings_.windowFrames = std::max(settings_.windowFrames, 1);
    settings_.raiseAfterWindows = std::max(settings_.raiseAfterWindows, 1);
    settings_.maxRaiseAfterWindows = std::max(settings_.maxRaiseAfterWindows, settings_.raiseAfterWindows);
    window_.reserve(static_cast<size_t>(settings_.windowFrames));
    reset();
}

void QualityTier::reset() {
    window_.clear();
    tier_ = 0;
    comfortableWindows_ = 0;
    raiseAfter_ = settings_.raiseAfterWindows;
    justRaised_ = false;
}

bool QualityTier::addFrame(double ms) {
    if (!std::isfinite(ms) || ms <= 0.0) {
        return false;
    }
    window_.push_back(ms);
    if (static_cast<int>(window_.size()) < settings_.windowFrames) {
        return false;
    }
    const int before = tier_;
    judgeWindow();
    window_.clear();
    return tier_ != before;
}

void QualityTier::judgeWindow() {
    // With 30 frames this is index 15, the upper of the two middle values.
    auto middle = window_.begin() + static_cast<std::ptrdiff_t>(window_.size() / 2);
    std::nth_element(window_.begin(), middle, window_.end());
    const double median = *middle;
    const int cheapest = static_cast<int>(kScales.size()) - 1;
    // The flag lasts for one window only, so a later slow window does not lengthen the wait.
    const bool raisedLastWindow = justRaised_;
    justRaised_ = false;
    if (median > settings_.budgetMs) {
        comfortableWindows_ = 0;
        if (raisedLastWindow) {
            // With the defaults 4 grows to 8, 16, 32 and stops at 64; only reset() shortens it
            // again.
            raiseAfter_ = std::min(raiseAfter_ * 2, settings_.maxRaiseAfterWindows);
        }
        tier_ = std::min(tier_ + 1, cheapest);
        return;
    }
    if (median >= settings_.budgetMs * settings_.comfortable || tier_ == 0) {
        comfortableWindows_ = 0;
        return;
    }
    if (++comfortableWindows_ >= raiseAfter_) {
        comfortableWindows_ = 0;
        --tier_;
        justRaised_ = true;
    }
}

} // namespace kr
