#include "platform/render/QualityTier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kr {
namespace {

// Budget 10 ms, comfortable below 8 ms, windows of 4 frames, a raise after 2 comfortable windows.
QualityTier::Settings small() {
    QualityTier::Settings s;
    s.budgetMs = 10.0;
    s.comfortable = 0.8;
    s.windowFrames = 4;
    s.raiseAfterWindows = 2;
    s.maxRaiseAfterWindows = 8;
    return s;
}

// A stretch of `windows` windows whose frames all take `ms`.
struct Stretch {
    int windows;
    double ms;
};

// The tier at the end of every window.
std::vector<int> tiersAfter(QualityTier& tier, const std::vector<Stretch>& stretches) {
    std::vector<int> out;
    for (const Stretch& s : stretches) {
        for (int w = 0; w < s.windows; ++w) {
            for (int f = 0; f < 4; ++f) {
                tier.addFrame(s.ms);
            }
            out.push_back(tier.tier());
        }
    }
    return out;
}

struct TierCase {
    std::string name;
    std::vector<Stretch> frames;
    std::vector<int> tiers;
};

TEST(QualityTierTest, TierFollowsTheMeasuredFrameTimesWithHysteresis) {
    const std::vector<TierCase> cases = {
        {"fast frames keep the best tier", {{3, 5.0}}, {0, 0, 0}},
        {"slow frames lower it a step a window down to the cheapest", {{5, 14.0}}, {1, 2, 3, 3, 3}},
        {"comfortable frames raise it only after two windows", {{2, 14.0}, {4, 6.0}}, {1, 2, 2, 1, 1, 0}},
        {"frames within budget but not comfortable hold the tier", {{1, 14.0}, {4, 9.0}}, {1, 1, 1, 1, 1}},
        {"a slow window breaks the run of comfortable ones",
         {{1, 14.0}, {1, 6.0}, {1, 9.0}, {1, 6.0}, {1, 6.0}},
         {1, 1, 1, 1, 0}},
        // Raised after 2 comfortable windows, too slow at once: back down, and 4 are needed next time.
        {"a raise that fails at once doubles the wait",
         {{1, 14.0}, {2, 6.0}, {1, 14.0}, {4, 6.0}},
         {1, 1, 0, 1, 1, 1, 1, 0}},
    };
    for (const TierCase& c : cases) {
        QualityTier tier(small());
        EXPECT_EQ(tiersAfter(tier, c.frames), c.tiers) << c.name;
    }
}

TEST(QualityTierTest, SingleSlowFramesAndNonsenseTimesMoveNothing) {
    QualityTier tier(small());
    for (int w = 0; w < 10; ++w) {
        tier.addFrame(5.0);
        tier.addFrame(250.0); // a level load, a hiccup of the machine
        tier.addFrame(5.0);
        tier.addFrame(5.0);
        EXPECT_FALSE(tier.addFrame(NAN));
        EXPECT_FALSE(tier.addFrame(-3.0));
        EXPECT_FALSE(tier.addFrame(INFINITY));
    }
    EXPECT_EQ(tier.tier(), 0);
    // Nonsense does not count towards a window either: three slow frames and a NaN judge nothing.
    for (int f = 0; f < 3; ++f) {
        tier.addFrame(14.0);
    }
    EXPECT_FALSE(tier.addFrame(NAN));
    EXPECT_EQ(tier.tier(), 0);
    EXPECT_TRUE(tier.addFrame(14.0));
    EXPECT_EQ(tier.tier(), 1);
    EXPECT_FLOAT_EQ(tier.renderScale(), QualityTier::kScales[1]);
    EXPECT_LT(tier.renderScale(), 1.0f);
}

} // namespace
} // namespace kr
