/*
 * Checks what tweens write: rotations by mode, world against local space, plain values through a
 * getter and a setter, and which tweens a target selects. Most tests stop halfway, where a wrong
 * start value, ease or path shows, and some go on to the end to check the final value. Frames last
 * 1/60 s, so a one-second tween is halfway after 30 of them.
 */
#include "TweenFixture.h"

#include "platform/math/Curve.h"
#include "platform/math/Mathf.h"

#include <algorithm>

using namespace kr;

using TweenTargets = TweenFixture;

namespace {

// Plays a rotation tween frame by frame and sums the yaw it turned through, unwrapped.
float yawTurned(TweenFixture& f, const TweenHandle& h) {
    // Yaw read back from the node wraps at 360, so each frame adds the shortest signed difference
    // instead. That is right only while a frame turns less than 180 degrees; 1170 degrees over 60
    // frames is 19.5 each. The tween must be finite, because the loop runs until its handle goes
    // inactive.
    float total = 0.0f;
    float last = f.node.localEulerAngles().y;
    while (h.isActive()) {
        f.frames(1);
        const float now = f.node.localEulerAngles().y;
        total += mathf::deltaAngle(last, now);
        last = now;
    }
    return total;
}

} // namespace

TEST_F(TweenTargets, FullTurnRunsThroughTheWholeAngleAndShortestTakesTheShortArc) {
    // 1170 degrees = three extra turns and a quarter; the orientation at the end is the same.
    TweenHandle full =
        tweens.rotateLocal(node, {0, 1170, 0}, 1.0f, RotateMode::FullTurn).setEase(Ease::Linear);
    frames(30);
    EXPECT_NEAR(node.localEulerAngles().y, 585.0f - 360.0f, 1e-2f);
    // The helper only sees the second half of the turn, so the 585 degrees already covered are
    // added by hand.
    EXPECT_NEAR(yawTurned(*this, full) + 585.0f, 1170.0f, 0.5f);
    expectVec(node.forward(), Vec3::right());

    node.setLocalRotation(Quat::identity());
    // Without a mode the tween goes to the nearest equal orientation: 1170 - 3 * 360 = 90, hence
    // 45 at half time.
    TweenHandle shortest = tweens.rotateLocal(node, {0, 1170, 0}, 1.0f).setEase(Ease::Linear);
    frames(30);
    EXPECT_NEAR(node.localEulerAngles().y, 45.0f, 1e-2f);
    EXPECT_NEAR(yawTurned(*this, shortest) + 45.0f, 90.0f, 0.5f);

    // From yaw 350 to yaw 10 the short way crosses 0.
    node.setLocalEulerAngles({0, 350, 0});
    TweenHandle across = tweens.rotateLocal(node, {0, 10, 0}, 1.0f).setEase(Ease::Linear);
    EXPECT_NEAR(yawTurned(*this, across), 20.0f, 0.5f);
}

TEST_F(TweenTargets, ARelativeFullTurnSpinLoopsForEverAboutWorldUp) {
    node.setEulerAngles({0, 30, 0});
    tweens.rotate(node, {0, 360, 0}, 15.0f, RotateMode::FullTurn)
        .setRelative()
        .setEase(Ease::Linear)
        .setLoops(-1, LoopType::Restart);
    // Relative to the starting yaw of 30, 1.25 turns give 30 + 450 = 480, which reads as 120. The
    // restart does not show, because 390 and 30 are the same orientation.
    frames(60 * 15 + 60 * 15 / 4); // a turn and a quarter
    EXPECT_NEAR(node.eulerAngles().y, 120.0f, 0.05f);
    EXPECT_NEAR(node.up().y, 1.0f, 1e-5f);
    EXPECT_TRUE(tweens.isTweening(&node));
}

TEST_F(TweenTargets, WorldTweensReachWorldTargetsAndLocalTweensLocalOnes) {
    SceneNode& parent = engine.scene().createObject("parent").node();
    parent.setPosition({100, 0, 0});
    parent.setRotation(Quat::euler(0, 90, 0));
    node.setParent(&parent, false);
    SceneNode& other = engine.scene().createObject("other", &parent).node();

    // The parent is both moved and turned, so a world target written as a local one, or the
    // reverse, would end somewhere else.
    tweens.move(node, {1, 2, 3}, 0.2f);
    tweens.rotate(node, {0, 0, 0}, 0.2f);
    tweens.moveLocal(other, {1, 2, 3}, 0.2f);
    tweens.rotateLocal(other, {0, 90, 0}, 0.2f);
    frames(12);
    expectVec(node.position(), {1, 2, 3});
    expectVec(node.forward(), Vec3::forward());
    expectVec(other.localPosition(), {1, 2, 3});
    expectVec(other.forward(), Vec3::back()); // 90 of its own on top of the parent's 90
}

TEST_F(TweenTargets, ValueTweensInterpolateFloatsVectorsAndColours) {
    float f = 1.0f;
    Vec3 v{0, 0, 0};
    Color c{1, 0, 0, 1};
    float alpha = 1.0f;
    tweens.value([&] { return f; }, [&](float x) { f = x; }, 2.0f, 1.0f).setEase(Ease::Linear).setRelative();
    tweens.value([&] { return v; }, [&](const Vec3& x) { v = x; }, Vec3{0, 8, 0}, 1.0f).setEase(Ease::InQuad);
    tweens.value([&] { return c; }, [&](const Color& x) { c = x; }, Color{0, 0, 1, 0}, 1.0f)
        .setEase(Ease::Linear);
    // The curve's value is used as progress: halfway it is 2, so alpha is 1 + (0 - 1) * 2 = -1,
    // and at the end it is 4, which gives -3.
    tweens.fade([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f)
        .setEase(Curve::linear(0, 0, 1, 4));
    frames(30);
    EXPECT_NEAR(f, 2.0f, 1e-4f); // relative: 1 + 2 at the end, so 2 halfway
    expectVec(v, {0, 2, 0});
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.b, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    EXPECT_NEAR(alpha, -1.0f, 1e-4f); // an ease curve may take progress past 1
    frames(30);
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(c, (Color{0, 0, 1, 0}));
    EXPECT_EQ(alpha, -3.0f); // progress at the end is the curve's own end value
}

TEST_F(TweenTargets, EaseParametersReachTheTween) {
    float deep = 0.0f;
    float usual = 0.0f;
    // The setter keeps only the lowest value it is given, so after the full run the variable holds
    // the deepest backward swing.
    tweens.value([&] { return deep; }, [&](float x) { deep = std::min(deep, x); }, 1.0f, 1.0f)
        .setEase(Ease::InOutBack, 8.0f, 2.0f);
    tweens.value([&] { return usual; }, [&](float x) { usual = std::min(usual, x); }, 1.0f, 1.0f)
        .setEase(Ease::InOutBack);
    frames(60);
    EXPECT_LT(deep, -0.7f);
    EXPECT_GT(usual, -0.15f);
    EXPECT_LT(usual, -0.05f);
}

TEST_F(TweenTargets, CompleteAllAndKillAllActOnlyOnTheirTarget) {
    SceneNode& b = engine.scene().createObject("b").node();
    int badge = 0; // any address can be a target
    int completions = 0;
    float meter = 0.0f;
    tweens.move(node, {5, 0, 0}, 1.0f).onComplete([&] {
        ++completions;
        // Started during completeAll on the same target: belongs to the next round.
        tweens.scale(node, {2, 2, 2}, 1.0f);
    });
    tweens.rotate(node, {0, 90, 0}, 1.0f).onComplete([&] { ++completions; });
    TweenHandle onB =
        tweens.move(b, {0, 5, 0}, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completions; });
    // A value tween has no node of its own, so the target set here is what lets killAll() find it.
    TweenHandle onBadge =
        tweens.value([&] { return meter; }, [&](float m) { meter = m; }, 1.0f, 1.0f).setTarget(&badge);
    frames(30);

    EXPECT_EQ(tweens.completeAll(&node), 2);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(node.position(), Vec3(5, 0, 0));
    expectVec(node.forward(), Vec3::right());
    EXPECT_TRUE(tweens.isTweening(&node)); // the scale tween started by the callback
    EXPECT_TRUE(onB.isActive());
    EXPECT_TRUE(onBadge.isActive());

    EXPECT_EQ(tweens.killAll(&b), 1);
    EXPECT_EQ(tweens.killAll(&badge, true), 1);
    EXPECT_EQ(meter, 1.0f);
    // Null matches no tween rather than all of them: the scale tween on node is still running
    // here.
    EXPECT_EQ(tweens.killAll(nullptr), 0);
    frames(60);
    // Killed at half time without completing, b stays at 2.5 and its completion is never counted.
    EXPECT_NEAR(b.position().y, 2.5f, 1e-3f);
    EXPECT_EQ(completions, 2);
}
