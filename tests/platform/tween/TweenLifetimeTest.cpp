/*
 * Covers how tweens end when the things they touch go away, and how handles behave afterwards.
 * Tweens on a node stop with its object, while value tweens and delayed calls know only their
 * lambdas and need setLink() for the same protection. The tests step the engine by whole frames of
 * 1/60 s, so counts of updates and completions show when a tween last ran.
 */
#include "TweenFixture.h"

#include <memory>
#include <string>
#include <vector>

using namespace kr;

using TweenLifetime = TweenFixture;

namespace {

struct Fader : Component {
    float alpha = 1.0f;
};

} // namespace

TEST_F(TweenLifetime, ATweenOnADestroyedObjectStopsSilently) {
    int updates = 0;
    int completions = 0;
    TweenHandle h =
        tweens.move(node, {10, 0, 0}, 1.0f).onUpdate([&] { ++updates; }).onComplete([&] { ++completions; });
    frames(10);
    object.destroy();
    frames(1); // still in memory this frame, but already marked: the tween leaves it alone
    EXPECT_EQ(updates, 10);
    EXPECT_FALSE(h.isActive());
    frames(100); // freed now; nothing may touch it
    // A handle to an ended tween still accepts calls but does nothing; complete() must not fire
    // the completion that the destruction cut off.
    h.complete();
    h.setEase(Ease::Linear).kill();
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenLifetime, AValueTweenLinkedToAComponentStopsWithIt) {
    Fader& fader = object.addComponent<Fader>();
    Fader* f = &fader; // what a UI component's fade captures
    int writes = 0;
    bool completed = false;
    TweenHandle fade = tweens
                           .fade([f] { return f->alpha; },
                                 [f, &writes](float a) {
                                     f->alpha = a;
                                     ++writes;
                                 },
                                 0.0f, 1.0f)
                           .setLink(fader)
                           .onComplete([&] { completed = true; });
    // A delayed call that would reach into the component, linked the same way.
    tweens
        .delayedCall(
            1.0f,
            [f, &writes] {
                f->alpha = 5.0f;
                ++writes;
            },
            true)
        .setLink(fader);
    frames(10);
    EXPECT_EQ(writes, 10);
    // Once the object is freed, f dangles; only the link keeps the lambdas above from using it.
    object.destroy();
    frames(2);
    fade.complete();
    frames(100);
    EXPECT_EQ(writes, 10);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenLifetime, ASceneLoadEndsLinkedTweensButNotFreeDelayedCalls) {
    engine.scenes().add("next", [](Scene&) {});
    int moved = 0;
    int called = 0;
    tweens.move(node, {1, 0, 0}, 1.0f).onUpdate([&] { ++moved; });
    tweens.delayedCall(
        0.5f, [&] { ++called; }, true);
    frames(5);
    engine.loadScene("next");
    frames(1);
    // Taken after the frame in which the load happens, so the check below covers later frames
    // only. The 46 frames in total are well past the 30 that the delayed call needs.
    const int movedBeforeLoad = moved;
    frames(40);
    EXPECT_EQ(moved, movedBeforeLoad);
    EXPECT_EQ(called, 1);
}

TEST_F(TweenLifetime, HandlesOutliveTheirTweensAndTheEngine) {
    TweenHandle h;
    {
        Engine other;
        TweenManager& m = TweenManager::of(other);
        // The handle lives outside the block, so the engine is destroyed before the handle is used
        // again.
        h = m.delayedCall(1.0f, [] {});
        EXPECT_TRUE(h.isActive());
    }
    EXPECT_FALSE(h.isActive());
    h.setDelay(1.0f).onComplete([] {}).complete();
    h.kill(true);
    EXPECT_FALSE(TweenHandle{}.isActive());
}

TEST_F(TweenLifetime, CallbacksMayStartCompleteAndKillTweensWhileTweensRun) {
    std::vector<std::string> log;
    TweenHandle victim = tweens.scale(node, {2, 2, 2}, 1.0f).onComplete([&] { log.push_back("victim"); });
    TweenHandle later = tweens.moveLocal(node, {0, 0, 9}, 1.0f).onComplete([&] { log.push_back("later"); });
    tweens.delayedCall(0.1f, [&] {
        log.push_back("first");
        victim.kill();
        later.complete();
        // Chained: the next step starts counting in the next frame.
        tweens.delayedCall(0.1f, [&] { log.push_back("second"); });
    });
    frames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "later"}));
    // The scale tween was made before the delayed call and had its sixth step before being killed:
    // 6 / 60 = 0.1 of its time, so 1 + 0.19 = 1.19 with out-quad.
    const float stoppedAt = 1.0f + evaluateEase(kDefaultEase, 0.1f);
    EXPECT_NEAR(node.localScale().x, stoppedAt, 1e-4f);
    // The chained call needs 6 frames counted from frame 7, so frame 11 is still too early and
    // frame 12 fires it.
    frames(5);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_NEAR(node.localScale().x, stoppedAt, 1e-4f);
    frames(1);
    EXPECT_EQ(log.back(), "second");
    EXPECT_EQ(tweens.activeCount(), 0u);
}
