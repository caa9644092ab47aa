/*
 * Checks when tweens start, advance and finish, counted in frames of 1/60 s. Most tests run to one
 * frame before the expected end, check that the tween is still active, then run one more, so an
 * error of a single frame fails. Callback counters check that completion fires once, even when
 * callbacks call back into the tween. Loops, delays, real and scaled time and degenerate durations
 * are covered the same way, through values written to a node or a local variable.
 */
#include "TweenFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

using namespace kr;

using TweenTiming = TweenFixture;

TEST_F(TweenTiming, MoveFollowsTheDefaultEaseAndEndsOnItsLastFrame) {
    int updates = 0;
    int completions = 0;
    TweenHandle h =
        tweens.move(node, {10, 0, 0}, 0.5f).onUpdate([&] { ++updates; }).onComplete([&] { ++completions; });
    // Out-quad at 0.5 is 1 - 0.5 * 0.5 = 0.75, so the node stands at 7.5.
    frames(15);
    EXPECT_NEAR(node.position().x, 7.5f, 1e-3f); // out-quad at half time
    frames(14);
    EXPECT_TRUE(h.isActive());
    EXPECT_LT(node.position().x, 10.0f);
    // 30 frames of 1/60 s are exactly 0.5 s: rounding of the frame time must not cost a frame.
    frames(1);
    EXPECT_FALSE(h.isActive());
    EXPECT_EQ(node.position(), Vec3(10, 0, 0));
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTiming, CompleteJumpsToTheEndAndFiresTheCompletionOnce) {
    int completions = 0;
    TweenHandle h = tweens.scale(node, {3, 3, 3}, 1.0f).onComplete([&] { ++completions; });
    frames(10);
    h.complete();
    EXPECT_EQ(node.localScale(), Vec3(3, 3, 3));
    EXPECT_EQ(completions, 1);
    h.complete();
    h.kill(true);
    frames(120); // past the moment it would have finished
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.isActive());
}

TEST_F(TweenTiming, CompletingFromInsideItsOwnCallbacksDoesNotRepeatThem) {
    int completions = 0;
    // Declared before the tween is made because the callbacks capture it by reference; it is
    // assigned before the first frame can run them.
    TweenHandle h;
    h = tweens.moveLocal(node, {0, 4, 0}, 1.0f).onUpdate([&] { h.complete(); }).onComplete([&] {
        ++completions;
        h.complete();
        tweens.completeAll(&node);
    });
    frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(node.localPosition(), Vec3(0, 4, 0));
}

TEST_F(TweenTiming, KillStopsWhereItIsWithoutCallbacks) {
    int callbacks = 0;
    TweenHandle h = tweens.move(node, {10, 0, 0}, 1.0f).setEase(Ease::Linear).onUpdate([&] { ++callbacks; });
    h.onComplete([&] { ++callbacks; });
    frames(30);
    // Both callbacks share this counter, and the 30 updates so far are cleared so that only calls
    // after the kill count.
    callbacks = 0;
    h.kill();
    frames(60);
    EXPECT_NEAR(node.position().x, 5.0f, 1e-3f);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(h.isActive());
    h.setEase(Ease::OutBack).setDelay(1.0f).complete(); // a dead handle ignores everything
    EXPECT_NEAR(node.position().x, 5.0f, 1e-3f);

    bool completed = false;
    tweens.move(node, {0, 0, 0}, 1.0f).onComplete([&] { completed = true; }).kill(true);
    EXPECT_TRUE(completed);
    EXPECT_EQ(node.position(), Vec3(0, 0, 0));
}

TEST_F(TweenTiming, DelayHoldsTheTweenAndItsStartValueIsReadWhenTheDelayEnds) {
    TweenHandle h = tweens.move(node, {10, 0, 0}, 0.5f).setEase(Ease::Linear).setDelay(0.25f);
    frames(10);
    EXPECT_EQ(node.position(), Vec3(0, 0, 0));
    node.setPosition({4, 0, 0}); // moved by someone else during the delay
    // Five frames finish the delay of 15, then 15 of the 30 moving frames run: 4 + (10 - 4) / 2 =
    // 7. A start value read when the tween was made would give 5.
    frames(5 + 15);
    EXPECT_NEAR(node.position().x, 7.0f, 1e-3f);
    frames(14);
    EXPECT_TRUE(h.isActive());
    frames(1); // 0.25 s + 0.5 s = 45 frames
    EXPECT_FALSE(h.isActive());
    EXPECT_EQ(node.position(), Vec3(10, 0, 0));
}

// One row of the loop table: the value expected after the given number of frames, and whether the
// tween should still be active then.
struct LoopCase {
    LoopType type;
    int loops;
    int frames;
    float expected;
    bool running;
};

class TweenLoops : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

// A linear 0 -> 1 ramp of one second (60 frames) per loop.
TEST_P(TweenLoops, RestartJumpsBackYoyoPlaysBackAndMinusOneNeverEnds) {
    const LoopCase& c = GetParam();
    float value = 0.0f;
    int completions = 0;
    TweenHandle h = tweens.value([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                        .setEase(Ease::Linear)
                        .setLoops(c.loops, c.type)
                        .onComplete([&] { ++completions; });
    frames(c.frames);
    EXPECT_NEAR(value, c.expected, 1e-4f);
    EXPECT_EQ(h.isActive(), c.running);
    // Completion belongs to the tween as a whole, so finishing an inner loop must not fire it.
    EXPECT_EQ(completions, c.running ? 0 : 1);
}

// With 60 frames per loop, a yoyo plays odd-numbered loops (counting from 0) backwards: frame 75
// is 15 frames into loop 1, so 1 - 0.25 = 0.75. Two yoyo loops therefore end at 0 and three at 1.
// Frame 675 is 11 * 60 + 15, again a backward loop, and gives 0.75.
INSTANTIATE_TEST_SUITE_P(TweenTiming, TweenLoops,
                         ::testing::Values(LoopCase{LoopType::Restart, 2, 90, 0.5f, true},
                                           LoopCase{LoopType::Restart, 2, 120, 1.0f, false},
                                           LoopCase{LoopType::Yoyo, 2, 75, 0.75f, true},
                                           LoopCase{LoopType::Yoyo, 2, 120, 0.0f, false},
                                           LoopCase{LoopType::Yoyo, 3, 150, 0.5f, true},
                                           LoopCase{LoopType::Yoyo, 3, 180, 1.0f, false},
                                           LoopCase{LoopType::Restart, -1, 630, 0.5f, true},
                                           LoopCase{LoopType::Yoyo, -1, 615, 0.25f, true},
                                           LoopCase{LoopType::Yoyo, -1, 675, 0.75f, true}));

TEST_F(TweenTiming, RealTimeIgnoresTheTimeScaleAndScaledTimeWaitsForIt) {
    engine.time().setTimeScale(0.0f);
    int realCalls = 0;
    int scaledCalls = 0;
    tweens.delayedCall(
        0.5f, [&] { ++realCalls; }, true);
    tweens.delayedCall(0.5f, [&] { ++scaledCalls; });
    tweens.move(node, {6, 0, 0}, 1.0f).setEase(Ease::Linear).setRealTime();
    frames(29);
    EXPECT_EQ(realCalls, 0);
    frames(1);
    EXPECT_EQ(realCalls, 1);
    EXPECT_NEAR(node.position().x, 3.0f, 1e-3f);
    // Five more seconds of real time add nothing to the scaled call, which then still needs its
    // full 30 frames once the scale is back at 1.
    frames(300);
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(realCalls, 1);

    engine.time().setTimeScale(1.0f);
    frames(29);
    EXPECT_EQ(scaledCalls, 0);
    frames(1);
    EXPECT_EQ(scaledCalls, 1);

    // A hitch: scaled time is capped per frame, real time is not.
    tweens.delayedCall(
        0.9f, [&] { ++realCalls; }, true);
    tweens.delayedCall(0.9f, [&] { ++scaledCalls; });
    // One frame of a whole second is longer than both delays of 0.9 s, so only the cap can hold
    // the scaled call back.
    engine.runFrame(1.0);
    EXPECT_EQ(realCalls, 2);
    EXPECT_EQ(scaledCalls, 1);
}

namespace {

// Runs an action in its first onFrame, before that frame's tween phase.
struct FrameAction : Component {
    std::function<void()> action;
    void onFrame() override {
        if (action) {
            // Emptying the member before the call makes the action run once, and the function
            // being run stays alive as a temporary even if it sets a new action.
            std::exchange(action, nullptr)();
        }
    }
};

} // namespace

TEST_F(TweenTiming, ATweenStartsCountingFromTheMomentItIsMade) {
    // Made during a frame, a tween does not also get the part of that frame that was already over.
    float value = 0.0f;
    object.addComponent<FrameAction>().action = [&] {
        tweens.value([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.1f).setEase(Ease::Linear);
    };
    // The tween lasts 0.1 s, or 6 frames. The frame that creates it counts for none of them, so
    // three more reach 3 / 6 = 0.5 and the seventh frame overall ends it.
    frames(1);
    EXPECT_EQ(value, 0.0f);
    frames(3);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    frames(3);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTiming, DegenerateTimesFinishOnTheFirstFrameWithFiniteValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each pair is a duration and a delay. Zero, negative and NaN times must all act as no time at
    // all; dividing by such a duration could otherwise put NaN or infinity into the value.
    const float timings[][2] = {{0.0f, 0.0f}, {-1.0f, 0.0f}, {nan, 0.0f}, {0.0f, -3.0f}, {0.0f, nan}};
    for (const auto& timing : timings) {
        float value = 0.0f;
        int completions = 0;
        tweens.value([&] { return value; }, [&](float v) { value = v; }, 2.0f, timing[0])
            .setDelay(timing[1])
            .onComplete([&] { ++completions; });
        // The lambdas refer to locals of this loop pass, so the tween has to be finished before
        // the pass ends.
        frames(1);
        EXPECT_EQ(value, 2.0f) << timing[0] << " " << timing[1];
        EXPECT_EQ(completions, 1);
    }
    EXPECT_EQ(tweens.activeCount(), 0u);
}
