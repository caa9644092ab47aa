#include "platform/physics/PairTracker.h"

#include <gtest/gtest.h>

namespace {

kr::ColliderPair pair(uint64_t a, uint64_t b) {
    kr::ColliderPair p;
    p.idA = a;
    p.idB = b;
    p.payload = static_cast<uint32_t>(a * 1000 + b);
    return p;
}

// A crowd's worth of pairs in one step: each is found again by its ids (with its own payload), a pair
// not added is not, and the next step starts empty.
TEST(PairTrackerTest, FindsEveryPairOfACrowdedStepAndForgetsThemAtTheNextStep) {
    kr::PairTracker tracker;
    for (int step = 0; step < 2; ++step) {
        tracker.beginStep();
        EXPECT_EQ(tracker.findThisStep(1, 2), nullptr);
        for (uint64_t a = 1; a <= 40; ++a) {
            for (uint64_t b = a + 1; b <= 40; b += 3) {
                tracker.add(pair(a, b));
            }
        }
        for (uint64_t a = 1; a <= 40; ++a) {
            for (uint64_t b = a + 1; b <= 40; ++b) {
                const kr::ColliderPair* found = tracker.findThisStep(a, b);
                if ((b - a - 1) % 3 == 0) {
                    ASSERT_NE(found, nullptr) << a << "-" << b;
                    EXPECT_EQ(found->payload, a * 1000 + b);
                } else {
                    EXPECT_EQ(found, nullptr) << a << "-" << b;
                }
            }
        }
        EXPECT_EQ(tracker.findThisStep(2, 1), nullptr); // pairs are canonical: (2, 1) is not (1, 2)
        tracker.finishStep();
        EXPECT_EQ(tracker.knownCount(), tracker.found().size());
    }
    EXPECT_TRUE(tracker.entered().empty());
    EXPECT_EQ(tracker.stayed().size(), tracker.found().size());
}

// The index keeps the size of the most crowded step; a quiet step after it must not see the crowd's
// pairs in the slots they left behind.
TEST(PairTrackerTest, AQuietStepAfterACrowdedOneFindsOnlyItsOwnPairs) {
    kr::PairTracker tracker;
    tracker.beginStep();
    for (uint64_t a = 1; a <= 30; ++a) {
        for (uint64_t b = a + 1; b <= 30; ++b) {
            tracker.add(pair(a, b));
        }
    }
    tracker.finishStep();
    tracker.beginStep();
    tracker.add(pair(7, 9));
    for (uint64_t a = 1; a <= 30; ++a) {
        for (uint64_t b = a + 1; b <= 30; ++b) {
            const kr::ColliderPair* found = tracker.findThisStep(a, b);
            if (a == 7 && b == 9) {
                ASSERT_NE(found, nullptr);
                EXPECT_EQ(found->payload, 7009u);
            } else {
                EXPECT_EQ(found, nullptr) << a << "-" << b;
            }
        }
    }
    tracker.finishStep();
    EXPECT_EQ(tracker.stayed().size(), 1u);
    EXPECT_EQ(tracker.exited().size(), 30u * 29u / 2u - 1u);
}

} // namespace
