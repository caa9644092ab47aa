/*
 * Checks what one engine frame does and in which order, from physics through frame, tween and
 * render phases to deferred destruction. A service and two kinds of component append to one shared
 * log, from hooks and from coroutine tasks, and the tests compare that log with a written
 * sequence. Other tests vary time scale, step length and frame length and count the physics steps
 * that result. The first frame also runs onBegin, so a test that wants a steady frame runs one and
 * clears the log first.
 */
#include "EventLog.h"

#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kr;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A service that logs the phases the engine drives it through.
class PhaseService : public EngineService {
public:
    explicit PhaseService(EventLog& log) : log_(log) {}
    void onPhysicsWorldStep(float) override { log_.add("world.step"); }
    void onTweenPhase(float, float) override { log_.add("tweens"); }
    void onRender() override { log_.add("render"); }
    void onEndOfFrame() override { log_.add("endOfFrame"); }

private:
    EventLog& log_;
};

class TaskLogger : public Component {
public:
    explicit TaskLogger(EventLog& log) : log_(log) {}
    // Tasks start here and not in onCreate, so a component destroyed before its first frame has no
    // running tasks and adds nothing but "destroyed" to the log.
    void onBegin() override {
        startTask(frameLoop());
        startTask(physicsLoop());
    }
    void onDestroyed() override { log_.add("destroyed"); }

private:
    // Waits before it logs, so an entry marks a resume by the engine and not the immediate first
    // step that startTask runs.
    FrameTask frameLoop() {
        for (;;) {
            co_await nextFrame();
            log_.add("task.frame");
        }
    }
    FrameTask physicsLoop() {
        for (;;) {
            co_await nextPhysicsStep();
            log_.add("task.physics");
        }
    }
    EventLog& log_;
};

// Needed where an event repeats, since indexOf finds just the first one.
int countOf(const EventLog& log, const std::string& e) {
    int n = 0;
    for (const auto& x : log.events) {
        n += x == e ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(FrameOrder, OneFrameRunsThePhasesInTheWrittenOrder) {
    EventLog log; // outlives the engine, whose teardown still runs hooks
    Engine engine;
    engine.addService<PhaseService>(log);
    SceneObject& o = engine.scene().createObject("o");
    o.addComponent<Recorder>(log, "a");
    o.addComponent<TaskLogger>(log);
    engine.runFrame(kFrame); // begins, starts the tasks
    log.events.clear();

    // This object is destroyed before it has begun, so its loops never start and the expected list
    // holds a single "task.physics" and "task.frame". Its "destroyed" entry shows where deferred
    // destruction falls: after render and before the end-of-frame service call.
    SceneObject& doomed = engine.scene().createObject("doomed");
    doomed.addComponent<TaskLogger>(log);
    doomed.destroy();
    log.events.clear();
    engine.runFrame(kFrame);

    const std::vector<std::string> expected = {"a.physics",  "task.physics", "world.step", "a.frame",
                                               "task.frame", "tweens",       "a.after",    "render",
                                               "destroyed",  "endOfFrame"};
    EXPECT_EQ(log.events, expected);
}

TEST(FrameOrder, CreateRunsForTheWholeLoadedSceneBeforeAnyBegin) {
    EventLog log; // outlives the engine, whose teardown still runs hooks
    Engine engine;
    engine.scenes().add("race", [&log](Scene& scene) {
        for (const char* name : {"a", "b", "c"}) {
            SceneObject& o = scene.createObject(name);
            o.addComponent<Recorder>(log, name);
        }
    });
    engine.loadSceneNow("race");
    engine.runFrame(kFrame);

    // Comparing the latest create with the earliest begin covers all pairs at once. If a begin
    // were missing, the minimum would be -1 and the assertion on firstBegin would stop the test.
    const int lastCreate =
        std::max({log.indexOf("a.create"), log.indexOf("b.create"), log.indexOf("c.create")});
    const int firstBegin = std::min({log.indexOf("a.begin"), log.indexOf("b.begin"), log.indexOf("c.begin")});
    ASSERT_GE(lastCreate, 0);
    ASSERT_GE(firstBegin, 0);
    EXPECT_LT(lastCreate, firstBegin);
    // onBegin comes before the component's first step of either kind.
    EXPECT_LT(log.indexOf("a.begin"), log.indexOf("a.physics"));
    EXPECT_LT(log.indexOf("a.physics"), log.indexOf("a.frame"));
}

TEST(FrameOrder, PhysicsStepsFollowTimeScaleAndStepLength) {
    struct Case {
        const char* name;
        float timeScale;
        float stepSeconds;
        double frameSeconds;
        int frames;
        uint64_t expectedSteps;
    };
    // Expected steps are frames times scaled frame time, divided by step length. Half speed gives
    // 60 * (1/120 s) = 0.5 s, which holds 30 steps of 1/60 s. Slow motion shrinks frame and step
    // alike to 1/600 s, so the count stays 60. The 5 s frame counts as 1/3 s, which holds 20
    // steps.
    const Case cases[] = {
        {"normal speed: one step a frame", 1.0f, 1.0f / 60.0f, kFrame, 60, 60},
        {"half speed: one step every second frame", 0.5f, 1.0f / 60.0f, kFrame, 60, 30},
        {"frozen: no steps", 0.0f, 1.0f / 60.0f, kFrame, 60, 0},
        {"slow motion with a matching step keeps 60 steps a second", 0.1f, 0.1f / 60.0f, kFrame, 60, 60},
        {"30 fps frames owe two steps each", 1.0f, 1.0f / 60.0f, 1.0 / 30.0, 30, 60},
        {"a 5 s hitch is capped at a third of a second", 1.0f, 1.0f / 60.0f, 5.0, 1, 20},
    };
    for (const Case& c : cases) {
        // A new engine for each case starts the step count at zero, with no unspent time left from
        // the case before.
        Engine engine;
        engine.time().setTimeScale(c.timeScale);
        engine.time().setPhysicsStepSeconds(c.stepSeconds);
        for (int i = 0; i < c.frames; ++i) {
            engine.runFrame(c.frameSeconds);
        }
        EXPECT_EQ(engine.time().physicsStepCount(), c.expectedSteps) << c.name;
    }
}

// Each frame adds 1/120 s of scaled time against a step of 1/60 s. The first frame can't pay for a
// step and carries its time over, and the second completes one, which gives the pattern 0, 1.
TEST(FrameOrder, HalfSpeedStepsOnEverySecondFrame) {
    EventLog log; // outlives the engine, whose teardown still runs hooks
    Engine engine;
    engine.time().setTimeScale(0.5f);
    engine.scene().createObject("o").addComponent<Recorder>(log, "a");
    std::vector<int> stepsPerFrame;
    for (int i = 0; i < 6; ++i) {
        const uint64_t before = engine.time().physicsStepCount();
        engine.runFrame(kFrame);
        stepsPerFrame.push_back(static_cast<int>(engine.time().physicsStepCount() - before));
    }
    EXPECT_EQ(stepsPerFrame, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    // The component's hook must agree with the engine's counter: six frames, three steps.
    EXPECT_EQ(countOf(log, "a.physics"), 3);
}

TEST(FrameOrder, FrameTimeInsidePhysicsIsTheStepLength) {
    struct Probe : Component {
        // Starts at -1, which no frame length can equal, so a hook that never ran fails the
        // comparison.
        float seenInStep = -1.0f;
        float seenInFrame = -1.0f;
        void onPhysicsStep() override { seenInStep = time().frameSeconds(); }
        void onFrame() override { seenInFrame = time().frameSeconds(); }
    };
    Engine engine;
    // At double speed the frame lasts 2/60 s while a step stays 1/60 s, so the two readings differ
    // and show that frameSeconds() depends on the phase it is read in.
    engine.time().setTimeScale(2.0f);
    Probe& probe = engine.scene().createObject("probe").addComponent<Probe>();
    engine.runFrame(kFrame);
    EXPECT_FLOAT_EQ(probe.seenInStep, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(probe.seenInFrame, static_cast<float>(2.0 * kFrame));
}
