// The frame loop walks only the components that use each hook; what it calls, and in which order,
// must be what a walk over every component would give.
#include "EventLog.h"

#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kr;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Each overrides one update hook, so the engine learns to leave it out of the other two walks.
class PhysicsOnly : public Component {
public:
    explicit PhysicsOnly(EventLog& log) : log_(log) {}
    void onPhysicsStep() override { log_.add("physicsOnly.physics"); }

private:
    EventLog& log_;
};

class FrameOnly : public Component {
public:
    explicit FrameOnly(EventLog& log) : log_(log) {}
    void onFrame() override {
        log_.add("frameOnly.frame");
        if (onFrameDo) {
            onFrameDo();
        }
    }
    std::function<void()> onFrameDo;

private:
    EventLog& log_;
};

class AfterOnly : public Component {
public:
    explicit AfterOnly(EventLog& log) : log_(log) {}
    void onAfterFrame() override { log_.add("afterOnly.after"); }

private:
    EventLog& log_;
};

class UpdateOrderTest : public ::testing::Test {
protected:
    // The events of one frame, without onCreate and onEnabled.
    std::vector<std::string> frame() {
        log.events.clear();
        engine.runFrame(kFrame);
        std::vector<std::string> updates;
        for (const std::string& e : log.events) {
            if (e.find(".create") == std::string::npos && e.find(".enabled") == std::string::npos) {
                updates.push_back(e);
            }
        }
        return updates;
    }

    // The log outlives the engine: tearing the scene down still writes to it.
    EventLog log;
    Engine engine;
};

TEST_F(UpdateOrderTest, ComponentsThatCameAliveLateStillGetEveryHookInCreationOrder) {
    Scene& scene = engine.scene();
    // Made first, so it leads every walk, but disabled until the third frame.
    Recorder& late = scene.createObject("late").addComponent<Recorder>(log, "late");
    late.setEnabled(false);
    scene.createObject("physics").addComponent<PhysicsOnly>(log);
    FrameOnly& frameOnly = scene.createObject("frame").addComponent<FrameOnly>(log);
    // Made last and inactive: the frame-only component wakes it in the middle of the frame walk.
    SceneObject& sleeper = scene.createObject("woken");
    sleeper.addComponent<Recorder>(log, "woken");
    sleeper.setActive(false);
    scene.createObject("after").addComponent<AfterOnly>(log);

    using Events = std::vector<std::string>;
    EXPECT_EQ(frame(), (Events{"physicsOnly.physics", "frameOnly.frame", "afterOnly.after"}));
    EXPECT_EQ(frame(), (Events{"physicsOnly.physics", "frameOnly.frame", "afterOnly.after"}))
        << "the second frame, after the engine has found out who uses what";

    late.setEnabled(true);
    EXPECT_EQ(frame(), (Events{"late.begin", "late.physics", "physicsOnly.physics", "late.frame",
                               "frameOnly.frame", "late.after", "afterOnly.after"}));

    frameOnly.onFrameDo = [&sleeper] { sleeper.setActive(true); };
    EXPECT_EQ(frame(), (Events{"late.physics", "physicsOnly.physics", "late.frame", "frameOnly.frame",
                               "woken.begin", "woken.frame", "late.after", "woken.after", "afterOnly.after"}))
        << "woken after the frame-only component, it begins and updates later in the same walk";
    frameOnly.onFrameDo = nullptr;
    EXPECT_EQ(frame(),
              (Events{"late.physics", "physicsOnly.physics", "woken.physics", "late.frame", "frameOnly.frame",
                      "woken.frame", "late.after", "woken.after", "afterOnly.after"}));
}

} // namespace
