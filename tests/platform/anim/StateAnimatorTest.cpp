/*
 * Runs a StateAnimator inside an engine stepped at 1/60 s and checks the state it reaches, the
 * triggers it uses up, the values its tracks write and the calls its behaviours get. Each test
 * fills the list of states before running frames, because transitions name their target by index
 * in that list and the first frame enters state 0 at time 0. After n frames in that state its time
 * is therefore n - 1 steps. Parameters set between two runs of frames take effect in the next run.
 */
#include "platform/anim/StateAnimator.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace kr;

namespace {

constexpr double kFrame = 1.0 / 60.0;
const int kGo = StateAnimator::ParameterId("Go");
const int kOpen = StateAnimator::ParameterId("Open");
const int kSpeed = StateAnimator::ParameterId("Speed");

AnimatorState makeState(std::string name, float lengthSeconds, bool loop) {
    AnimatorState state;
    state.name = std::move(name);
    state.lengthSeconds = lengthSeconds;
    state.loop = loop;
    return state;
}

// The condition is met once a non-looping state has played its length. A looping state never meets
// it, so the state that holds this transition has to be built with loop set to false.
AnimatorTransition onEnd(int toState) {
    return {toState, {{ConditionKind::StateEnd}}};
}

// Counts calls through pointers to the test's own integers, because the behaviour itself is moved
// into a state and the test keeps no handle to it.
struct Counter : StateBehaviour {
    int* enters;
    int* exits;
    // Called after the exit has been counted, so the count is right even when the callback
    // switches the animated object off.
    std::function<void()> onExit;
    Counter(int* e, int* x) : enters(e), exits(x) {}
    void onStateEnter(StateAnimator&, int) override { ++*enters; }
    void onStateExit(StateAnimator&, int) override {
        ++*exits;
        if (onExit) {
            onExit();
        }
    }
};

// The member order matters: object and animator are references to things made through engine, and
// members are initialised in the order they are declared.
struct StateAnimatorFixture : ::testing::Test {
    Engine engine;
    SceneObject& object = engine.scene().createObject("animated");
    StateAnimator& animator = object.addComponent<StateAnimator>();

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.runFrame(kFrame);
        }
    }
};

// Idle (0) goes to Shown (1) on the case's condition; Shown plays half a second and returns to Idle.
struct TransitionCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest demands.
    std::string name;
    TransitionCondition condition;
    bool idleLoops;
    // Runs once, after the states are in place and before the first frame.
    std::function<void(StateAnimator&)> set;
    int frames;
    int expectedState;
};

class StateAnimatorTransitions : public StateAnimatorFixture,
                                 public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(StateAnimatorTransitions, FireOnTheirConditions) {
    const TransitionCase& c = GetParam();
    animator.states.push_back(makeState("Idle", 0.5f, c.idleLoops));
    animator.states.push_back(makeState("Shown", 0.5f, false));
    animator.states[0].transitions.push_back({1, {c.condition}});
    // Only the 45-frame case uses this way back: a condition that fires early keeps the others
    // well inside Shown when they stop, and EndOfState stops about ten frames into it.
    animator.states[1].transitions.push_back(onEnd(0));
    c.set(animator);
    frames(c.frames);
    EXPECT_EQ(animator.currentState(), c.expectedState);
    EXPECT_FALSE(animator.isTriggerSet(kGo)) << "a trigger that fired must be used up";
}

// For cases that leave the parameters alone. A bool that was never set reads as false, which is
// why BoolEqualsFalse fires with it and BoolNotEqual does not.
const auto noop = [](StateAnimator&) {};

// Each state lasts 0.5 s, or 30 frames. So 20 frames stop inside Idle, while 40 frames pass its
// end and stop in Shown unless Idle loops. The threshold case sets 0.5 against a limit of 0.5 and
// must stay put, which makes FloatAbove a strict comparison.
INSTANTIATE_TEST_SUITE_P(
    Conditions, StateAnimatorTransitions,
    ::testing::Values(
        TransitionCase{"TriggerFires",
                       {ConditionKind::Trigger, kGo},
                       true,
                       [](StateAnimator& a) { a.setTrigger(kGo); },
                       5,
                       1},
        // Shown ends after 30 frames; a trigger left set would send it straight back.
        TransitionCase{"TriggerFiresOnce",
                       {ConditionKind::Trigger, kGo},
                       true,
                       [](StateAnimator& a) { a.setTrigger(kGo); },
                       45,
                       0},
        TransitionCase{"BoolEqualsTrue",
                       {ConditionKind::BoolEquals, kOpen, true},
                       true,
                       [](StateAnimator& a) { a.setBool(kOpen, true); },
                       5,
                       1},
        TransitionCase{"BoolNotEqual", {ConditionKind::BoolEquals, kOpen, true}, true, noop, 5, 0},
        TransitionCase{"BoolEqualsFalse", {ConditionKind::BoolEquals, kOpen, false}, true, noop, 5, 1},
        TransitionCase{"FloatAbove",
                       {ConditionKind::FloatAbove, kSpeed, true, 0.5f},
                       true,
                       [](StateAnimator& a) { a.setFloat(kSpeed, 0.6f); },
                       5,
                       1},
        TransitionCase{"FloatAtThresholdIsNotAbove",
                       {ConditionKind::FloatAbove, kSpeed, true, 0.5f},
                       true,
                       [](StateAnimator& a) { a.setFloat(kSpeed, 0.5f); },
                       5,
                       0},
        TransitionCase{"FloatBelow",
                       {ConditionKind::FloatBelow, kSpeed, true, 0.5f},
                       true,
                       [](StateAnimator& a) { a.setFloat(kSpeed, 0.4f); },
                       5,
                       1},
        TransitionCase{"FloatNotBelow",
                       {ConditionKind::FloatBelow, kSpeed, true, 0.5f},
                       true,
                       [](StateAnimator& a) { a.setFloat(kSpeed, 0.7f); },
                       5,
                       0},
        TransitionCase{"EndOfStateNotYet", {ConditionKind::StateEnd}, false, noop, 20, 0},
        TransitionCase{"EndOfState", {ConditionKind::StateEnd}, false, noop, 40, 1},
        TransitionCase{"ALoopingStateNeverEnds", {ConditionKind::StateEnd}, true, noop, 40, 0}),
    [](const auto& param) { return param.param.name; });

TEST_F(StateAnimatorFixture, OnlyTheFiringTransitionConsumesItsTrigger) {
    const int other = StateAnimator::ParameterId("Other");
    animator.states.push_back(makeState("Idle", 1.0f, true));
    animator.states.push_back(makeState("Shown", 1.0f, true));
    // Needs both the trigger and the bool: the trigger waits while the bool is off.
    animator.states[0].transitions.push_back(
        {1, {{ConditionKind::Trigger, kGo}, {ConditionKind::BoolEquals, kOpen}}});
    animator.setTrigger(kGo);
    // No transition asks for this trigger, so it must still be set after the change: firing clears
    // the triggers named in its own conditions and not the rest.
    animator.setTrigger(other);
    frames(3);
    EXPECT_EQ(animator.currentState(), 0);
    EXPECT_TRUE(animator.isTriggerSet(kGo));
    // The BoolEquals condition above gives no value to compare with, so the test leans on the
    // default being true. With the trigger still waiting, one frame is enough for both conditions
    // to hold.
    animator.setBool(kOpen, true);
    frames(1);
    EXPECT_EQ(animator.currentState(), 1);
    EXPECT_FALSE(animator.isTriggerSet(kGo));
    EXPECT_TRUE(animator.isTriggerSet(other));
}

// A track keyed 0 -> 2 over one second on x, sampled at state times 0, 0.5 and 1.25.
struct TrackCase {
    bool loop;
    // Frames run after the one that enters the state, so 30 means a state time of 0.5 s and 75
    // means 1.25 s.
    int frames;
    // The x position, from which the test also works out the expected scale and fade.
    float expected;
};

class StateAnimatorTracks : public StateAnimatorFixture, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(StateAnimatorTracks, SampleTheirCurvesAtTheStateTime) {
    const TrackCase& c = GetParam();
    SceneNode& child = engine.scene().createObject("child", &object.node()).node();
    // Starts outside the fade curve's range of 0 to 1, so a setter that is never called fails the
    // check.
    float fed = -1.0f;
    AnimatorState state = makeState("Play", 1.0f, c.loop);
    // Neither a property nor a node is set here, and the checks below expect the track to move the
    // animator's own object.
    AnimationTrack move;
    move.x = Curve::linear(0.0f, 0.0f, 1.0f, 2.0f);
    move.y = Curve::constant(3.0f);
    state.tracks.push_back(std::move(move));
    AnimationTrack grow;
    grow.property = AnimatedProperty::LocalScale;
    grow.node = &child;
    grow.x = grow.y = grow.z = Curve::linear(0.0f, 1.0f, 1.0f, 3.0f);
    state.tracks.push_back(std::move(grow));
    AnimationTrack fade;
    fade.property = AnimatedProperty::Float;
    fade.x = Curve::linear(0.0f, 1.0f, 1.0f, 0.0f);
    // A Float track has no node to write to; the value sampled from its x curve goes to this
    // function.
    fade.setter = [&fed](float v) { fed = v; };
    state.tracks.push_back(std::move(fade));
    animator.states.push_back(std::move(state));

    frames(1 + c.frames); // the first frame enters the state at time 0
    EXPECT_NEAR(object.node().localPosition().x, c.expected, 1e-3f);
    EXPECT_NEAR(object.node().localPosition().y, 3.0f, 1e-5f);
    // All three curves run over the same second, so one expected value covers them. At 0.5 s x is
    // 1, the scale is 1 + 1 = 2 and the fade is 1 - 1/2 = 0.5.
    EXPECT_NEAR(child.localScale().z, 1.0f + c.expected, 1e-3f);
    EXPECT_NEAR(fed, 1.0f - c.expected / 2.0f, 1e-3f);
}

// At 75 frames the two modes part: without looping the time is held at the last key and x stays 2,
// while a loop wraps 1.25 s to 0.25 s and gives 0.5.
INSTANTIATE_TEST_SUITE_P(LoopAndClamp, StateAnimatorTracks,
                         ::testing::Values(TrackCase{false, 0, 0.0f}, TrackCase{false, 30, 1.0f},
                                           TrackCase{false, 75, 2.0f}, TrackCase{true, 30, 1.0f},
                                           TrackCase{true, 75, 0.5f}));

// A pose track follows its parameter whatever the state's time, and stays clamped past its keys.
TEST_F(StateAnimatorFixture, TrackSampledByAParameterFollowsIt) {
    AnimatorState state = makeState("Lean", 1.0f, true);
    AnimationTrack lean;
    lean.property = AnimatedProperty::LocalEulerAngles;
    lean.z = Curve::linear(-1.0f, 20.0f, 1.0f, -20.0f);
    // The curve is read at the value of this parameter instead of the state's time, so its keys
    // span -1 to 1 in parameter units and not seconds.
    lean.sampledBy = kSpeed;
    state.tracks.push_back(std::move(lean));
    animator.states.push_back(std::move(state));
    struct Case {
        float parameter;
        float expectedRoll;
    };
    // Angles are expected in the range 0 to 360. A parameter of 0.5 samples -10 degrees, which is
    // 350, and 4.0 is held at the key for 1, giving -20, which is 340.
    for (const Case& c : {Case{0.5f, 350.0f}, Case{-0.5f, 10.0f}, Case{4.0f, 340.0f}, Case{0.0f, 0.0f}}) {
        animator.setFloat(kSpeed, c.parameter);
        frames(7); // any time into the looping state
        const float roll = object.node().localEulerAngles().z;
        // Compares the angles around the circle. Equal angles differ by 0 or 360, and adding 540
        // before the modulo turns both into 180. A roll of 359.999 against 0 thus gives 179.999
        // and passes, where a plain difference would be almost 360.
        EXPECT_NEAR(std::fmod(roll - c.expectedRoll + 540.0f, 360.0f), 180.0f, 1e-2f) << c.parameter;
    }
}

TEST_F(StateAnimatorFixture, EveryExitIsNoticedOnce) {
    int enters = 0;
    int exits = 0;
    animator.states.push_back(makeState("Idle", 1.0f, true));
    animator.states.push_back(makeState("Shown", 0.5f, false));
    animator.states[0].transitions.push_back({1, {{ConditionKind::Trigger, kGo}}});
    animator.states[1].transitions.push_back(onEnd(0));
    animator.states[1].behaviours.push_back(std::make_unique<Counter>(&enters, &exits));
    // Each round takes 45 frames, enough to enter Shown, play its 30 frames and return to Idle.
    // The second round shows that both calls come again on a new visit, still once each.
    for (int shown = 1; shown <= 2; ++shown) {
        animator.setTrigger(kGo);
        frames(45);
        EXPECT_EQ(enters, shown);
        EXPECT_EQ(exits, shown);
    }
}

TEST_F(StateAnimatorFixture, AnExitThatSwitchesTheObjectOffEndsTheChange) {
    int enters = 0;
    int exits = 0;
    int laterEnters = 0;
    int laterExits = 0;
    animator.states.push_back(makeState("Idle", 1.0f, true));
    animator.states.push_back(makeState("Shown", 0.5f, false));
    animator.states.push_back(makeState("After", 1.0f, true));
    animator.states[0].transitions.push_back({1, {{ConditionKind::Trigger, kGo}}});
    animator.states[1].transitions.push_back(onEnd(2));
    auto hider = std::make_unique<Counter>(&enters, &exits);
    // Switches the object off from inside the exit call, when Shown is being left and After has
    // not been entered yet. The change has to stop there, so After's behaviour must see no enter.
    hider->onExit = [this] { object.setActive(false); };
    animator.states[1].behaviours.push_back(std::move(hider));
    animator.states[2].behaviours.push_back(std::make_unique<Counter>(&laterEnters, &laterExits));
    animator.setTrigger(kGo);
    frames(45);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(laterEnters, 0) << "a switched-off animator enters nothing";

    object.setActive(true);
    frames(1);
    EXPECT_EQ(animator.currentState(), 0) << "shown again, it starts over from the default state";
    // Switching the object on again must not repeat the exit that was already reported.
    EXPECT_EQ(exits, 1);
}

TEST_F(StateAnimatorFixture, RealTimeRunsAtTimeScaleZeroAndScaledTimeWaits) {
    // With the scale at zero, frames still run but scaled time stands still, so the two animators
    // differ only in which clock they read.
    engine.time().setTimeScale(0.0f);
    StateAnimator& scaled = engine.scene().createObject("scaled").addComponent<StateAnimator>();
    for (StateAnimator* a : {&animator, &scaled}) {
        a->states.push_back(makeState("Popup", 0.5f, false));
        a->states.push_back(makeState("Closed", 1.0f, true));
        a->states[0].transitions.push_back(onEnd(1));
    }
    animator.useRealTime = true;
    frames(20);
    // The first of the 20 frames enters the state at time 0, which leaves 19 steps of elapsed
    // time.
    EXPECT_NEAR(animator.stateSeconds(), 19 * kFrame, 1e-4);
    EXPECT_EQ(scaled.stateSeconds(), 0.0f);
    // This makes 39 steps, or 0.65 s, which is past the 0.5 s popup for the animator on real time.
    // The other one is still at time 0.
    frames(20);
    EXPECT_EQ(animator.currentState(), 1);
    EXPECT_EQ(scaled.currentState(), 0);
}

} // namespace
