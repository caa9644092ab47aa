#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace kr {

// Picks the 3-D scene's render scale from frame times as they are measured, not from what the
// device claims to be. Frames are judged a window at a time by their median (one slow frame, a
// level load or a hiccup of the machine, moves nothing): a window over budget lowers the tier one
// step at once; only a run of comfortable windows raises it again. Should a raise be followed
// straight away by a window over budget, the tier drops back and waits twice as long before it
// tries again, so it settles instead of see-sawing between two steps.
class QualityTier {
public:
    struct Settings {
        double budgetMs = 1000.0 / 60.0; // a frame slower than this is over budget
        double comfortable = 0.8;        // a window whose median is below budget * this is comfortable
        int windowFrames = 30;           // frames judged together
        int raiseAfterWindows = 4;       // comfortable windows in a row before a raise
        int maxRaiseAfterWindows = 64;   // the wait's cap after failed raises
    };
    // Render scales from the best tier to the cheapest.
    static constexpr std::array<float, 4> kScales = {1.0f, 0.85f, 0.7f, 0.55f};

    QualityTier();
    explicit QualityTier(const Settings& settings);

    // One frame's time in milliseconds; true when the tier changed with it. Times that are not
    // positive finite numbers are ignored.
    bool addFrame(double ms);

    int tier() const { return tier_; } // 0 is the best
    float renderScale() const { return kScales[static_cast<size_t>(tier_)]; }
    // Back to the best tier with nothing measured (a new race on the same device keeps its tier;
    // this is for tests and for a changed drawable size).
    void reset();

private:
    void judgeWindow();

    Settings settings_;
    std::vector<double> window_;
    int tier_ = 0;
    int comfortableWindows_ = 0;
    int raiseAfter_ = 0;
    bool justRaised_ = false;
};

} // namespace kr
