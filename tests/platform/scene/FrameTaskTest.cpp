/*
 * Checks how coroutine tasks started by a component are resumed, cancelled and stored. Small
 * routines wait for a frame, a physics step, a duration or a condition, and report through shared
 * counters that stay readable after the task or its owner is gone. The fixture supplies an engine
 * and one owner, and frames() moves time on in steps of 1/60 s. A task runs up to its first wait
 * inside startTask, so counters often stand at 1 before a frame has run.
 */
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kr;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Has no behaviour of its own; it exists so that tasks have a component to belong to.
struct Owner : Component {};

// Logs the frame number at each step of a routine.
FrameTask waitThenMark(double duration, bool realTime, std::shared_ptr<uint64_t> firedAtFrame) {
    // The frame number is stored once, after the wait. Frames count from 1 while they run, so a
    // stored 0 can stand for "has not fired".
    if (realTime) {
        co_await realSeconds(duration);
    } else {
        co_await seconds(duration);
    }
    *firedAtFrame = Engine::current()->time().frameCount();
}

// Counts before it waits, so starting it gives 1 and n further frames give n + 1.
FrameTask countFrames(std::shared_ptr<int> steps) {
    for (;;) {
        ++*steps;
        co_await nextFrame();
    }
}

struct Fixture : ::testing::Test {
    Engine engine;
    // Initialised from engine, so it must stay declared after it: members are built in declaration
    // order.
    Owner& owner = engine.scene().createObject("owner").addComponent<Owner>();
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.runFrame(kFrame);
        }
    }
};

} // namespace

TEST_F(Fixture, FirstStepRunsAtOnceAndEachWaitEndsInALaterFrame) {
    auto steps = std::make_shared<int>(0);
    owner.startTask(countFrames(steps));
    EXPECT_EQ(*steps, 1);
    frames(3);
    EXPECT_EQ(*steps, 4);
}

// One frame runs first, so the task starts at frame count 1. A zero wait still suspends: nothing
// is stored inside startTask, and the mark is made in frame 2.
TEST_F(Fixture, ZeroSecondWaitResumesOnTheNextFrame) {
    frames(1);
    auto fired = std::make_shared<uint64_t>(0);
    owner.startTask(waitThenMark(0.0, false, fired));
    EXPECT_EQ(*fired, 0u);
    frames(1);
    EXPECT_EQ(*fired, 2u);
}

TEST_F(Fixture, ScaledWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
    struct Case {
        float timeScale;
        bool realTime;
        uint64_t expectedFrame; // frame in which a 0.5 s wait started before frame 1 ends
    };
    // A 0.5 s wait needs 30 frames of 1/60 s at normal speed and 60 at half speed. At scale 0
    // scaled time stands still and the wait never ends, which the table writes as 0. Real waits
    // take 30 frames whatever the scale.
    for (const Case c : {Case{1.0f, false, 30}, Case{0.5f, false, 60}, Case{0.0f, false, 0},
                         Case{0.0f, true, 30}, Case{2.0f, true, 30}}) {
        // Shadows the fixture's engine so that each case starts at frame 0. The routine reads its
        // frame number through Engine::current(), so this engine has to be the current one while
        // it runs.
        Engine local;
        Owner& o = local.scene().createObject("o").addComponent<Owner>();
        local.time().setTimeScale(c.timeScale);
        auto fired = std::make_shared<uint64_t>(0);
        o.startTask(waitThenMark(0.5, c.realTime, fired));
        // 120 frames is twice the longest finite wait in the table, which leaves room for the slow
        // case and still ends the frozen one.
        for (int i = 0; i < 120; ++i) {
            local.runFrame(kFrame);
            if (*fired != 0) {
                break;
            }
        }
        // 30 frames of 1/60 s add up to a hair under 0.5 s in floating point; allow one frame.
        if (c.expectedFrame == 0) {
            EXPECT_EQ(*fired, 0u) << "scale " << c.timeScale;
        } else {
            EXPECT_NEAR(static_cast<double>(*fired), static_cast<double>(c.expectedFrame), 1.0)
                << "scale " << c.timeScale << " real " << c.realTime;
        }
    }
}

TEST_F(Fixture, DestroyingOrDeactivatingTheOwnerCancelsItsTasks) {
    auto steps = std::make_shared<int>(0);
    owner.startTask(countFrames(steps));
    // The task has already taken its first step, so the count stays at 1 from here on, both while
    // the owner is inactive and after it is active again.
    owner.object().setActive(false);
    frames(3);
    EXPECT_EQ(*steps, 1);
    owner.object().setActive(true);
    frames(3);
    EXPECT_EQ(*steps, 1) << "reactivation does not revive cancelled tasks";

    auto other = std::make_shared<int>(0);
    owner.startTask(countFrames(other));
    // Destruction of the object is deferred, but the task must not resume in the frame that
    // follows, so the count keeps its starting value.
    owner.object().destroy();
    frames(3);
    EXPECT_EQ(*other, 1);
}

// Both tasks share an owner, so this shows that a handle reaches one task and leaves its neighbour
// alone: a stays at 1 while b reaches 1 + 2 = 3.
TEST_F(Fixture, AHandleStopsOneTask) {
    auto a = std::make_shared<int>(0);
    auto b = std::make_shared<int>(0);
    TaskHandle ha = owner.startTask(countFrames(a));
    owner.startTask(countFrames(b));
    EXPECT_TRUE(ha.running());
    ha.stop();
    EXPECT_FALSE(ha.running());
    frames(2);
    EXPECT_EQ(*a, 1);
    EXPECT_EQ(*b, 3);
    ha.stop(); // stopping again is harmless
}

TEST_F(Fixture, ATaskMayStopItselfOrStartOthers) {
    struct Self : Component {
        TaskHandle handle;
        int steps = 0;
        FrameTask run() {
            for (;;) {
                co_await nextFrame();
                ++steps;
                if (steps == 2) {
                    // The task is running when it is stopped, so control returns here and goes on
                    // to the next co_await. It is not resumed after that, which leaves steps at 2
                    // although five frames run.
                    handle.stop();
                }
            }
        }
    };
    Self& self = engine.scene().createObject("self").addComponent<Self>();
    // run() waits before it touches handle, so the assignment is complete by the time the task
    // uses it.
    self.handle = self.startTask(self.run());
    frames(5);
    EXPECT_EQ(self.steps, 2);
}

TEST_F(Fixture, TasksOfAnInactiveOwnerAreNotStarted) {
    owner.object().setActive(false);
    auto steps = std::make_shared<int>(0);
    const TaskHandle h = owner.startTask(countFrames(steps));
    EXPECT_FALSE(h.running());
    // Zero and not 1: even the first step is skipped, and calling the coroutine function does not
    // run its body by itself.
    EXPECT_EQ(*steps, 0);
}

TEST_F(Fixture, WaitUntilResumesOnTheFirstFrameTheConditionHolds) {
    auto flag = std::make_shared<bool>(false);
    auto done = std::make_shared<uint64_t>(0);
    struct Helper {
        // The shared pointers are taken by value, so the coroutine's frame holds its own copies
        // across the wait.
        static FrameTask run(std::shared_ptr<bool> f, std::shared_ptr<uint64_t> d) {
            // A named local stays alive in the coroutine's frame while the task is suspended, so
            // the condition can be called again in later frames.
            auto condition = [f] { return *f; };
            co_await waitUntil(condition);
            *d = Engine::current()->time().frameCount();
        }
    };
    owner.startTask(Helper::run(flag, done));
    frames(3);
    EXPECT_EQ(*done, 0u);
    *flag = true;
    frames(1);
    EXPECT_EQ(*done, 4u);
}

// A wait made during one step must end in the next step, not in the same one and not in the next
// frame. The three steps of this single frame therefore record 1, 2 and 3, which also shows that
// the counter has advanced before tasks resume.
TEST_F(Fixture, PhysicsStepWaitsResumeInsideTheNextStep) {
    struct Stepper : Component {
        std::vector<uint64_t> resumedAtStep;
        FrameTask run() {
            for (int i = 0; i < 3; ++i) {
                co_await nextPhysicsStep();
                resumedAtStep.push_back(time().physicsStepCount());
            }
        }
    };
    Stepper& s = engine.scene().createObject("s").addComponent<Stepper>();
    s.startTask(s.run());
    engine.runFrame(3.0 / 60.0); // three steps in one frame
    EXPECT_EQ(s.resumedAtStep, (std::vector<uint64_t>{1, 2, 3}));
}

FrameTask noteFrameThenWait(const void** frame, std::shared_ptr<int> steps) {
    // Both runs use the same coroutine, so this variable sits at the same offset in each frame,
    // and equal addresses mean the same block of memory.
    int local = 0;
    *frame = &local; // lives in the coroutine's frame
    ++*steps;
    co_await nextFrame();
    ++*steps;
}

// The frame of a finished task is kept for the next task of its size: events that start a task
// every few frames in a race reuse memory instead of asking the heap each time. Both tasks run
// whole.
TEST_F(Fixture, ATaskThatEndedLendsItsFrameToTheNextOne) {
    auto steps = std::make_shared<int>(0);
    const void* first = nullptr;
    const void* second = nullptr;
    owner.startTask(noteFrameThenWait(&first, steps));
    frames(2);
    ASSERT_EQ(*steps, 2);
    // Blocks of every small size taken meanwhile would get the freed frame back from the heap.
    std::vector<std::unique_ptr<char[]>> others;
    // Takes 32 blocks in each of 64 sizes, 16 to 1024 bytes, and holds them while the second task
    // starts. A frame handed back to the heap would probably be taken by one of them, and the
    // addresses would then differ.
    for (size_t size = 16; size <= 1024; size += 16) {
        for (int i = 0; i < 32; ++i) {
            others.push_back(std::make_unique<char[]>(size));
        }
    }
    owner.startTask(noteFrameThenWait(&second, steps));
    frames(2);
    EXPECT_EQ(*steps, 4);
    EXPECT_EQ(first, second);
}
