/*
 * Checks the small helpers: SuperInvoke, which runs a callback after a delay on behalf of an
 * owning component, the vector functions, and the random pick from a list or array. The
 * SuperInvoke cases share one engine, owner and call counter per case and step frames by hand, so
 * a delay is measured as a number of frames. The random cases need no engine and use the global
 * generator.
 */
#include "core/Helpers.h"

#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace kr::test {
namespace {

// Has no behaviour of its own; it only gives the delayed calls a component whose life they depend
// on.
class Owner : public Component {};

class SuperInvokeTest : public ::testing::Test {
protected:
    SuperInvokeTest() {
        engine.scenes().add("Test", [](Scene&) {});
        engine.loadSceneNow("Test");
        owner = &engine.scene().createObject("Owner").addComponent<Owner>();
    }

    // Frames of 1/60 s until the callback has run; -1 if it never ran within `limit` frames.
    int framesUntilCalled(int limit) {
        // Counting starts at 1, so 1 means the very next frame. The counter is not reset here:
        // once a callback has run, a later call returns 1 regardless.
        for (int frame = 1; frame <= limit; ++frame) {
            engine.runFrame(1.0 / 60.0);
            if (calls > 0) {
                return frame;
            }
        }
        return -1;
    }

    Engine engine;
    Owner* owner = nullptr;
    int calls = 0;
};

TEST_F(SuperInvokeTest, ZeroDelayCallsOnTheNextFrameNotAtOnce) {
    helpers::SuperInvoke(
        *owner, [this] { ++calls; }, 0.0f);
    EXPECT_EQ(calls, 0);

    EXPECT_EQ(framesUntilCalled(5), 1);
    // One more frame shows that the call is made once and not repeated.
    engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(SuperInvokeTest, DelayCountsScaledGameTime) {
    helpers::SuperInvoke(
        *owner, [this] { ++calls; }, 0.5f);
    // Slowed only after the call was scheduled, so the delay has to follow the clock as it runs,
    // not the scale at the time of scheduling. The range below leaves a frame either way for
    // rounding.
    engine.time().setTimeScale(0.5f);

    const int frames = framesUntilCalled(200);

    // Half a second of game time at half speed: about 60 frames of 1/60 s, certainly not 30.
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 61);
}

TEST_F(SuperInvokeTest, FrozenTimeHoldsTheCall) {
    helpers::SuperInvoke(
        *owner, [this] { ++calls; }, 0.1f);
    engine.time().setTimeScale(0.0f);

    EXPECT_EQ(framesUntilCalled(120), -1);
}

// Both owners feed the same counter, so a single surviving call would be noticed. The delay is
// about 6 frames, and each wait lasts 60.
TEST_F(SuperInvokeTest, OwnerGoneBeforeTheDelayCancelsTheCall) {
    helpers::SuperInvoke(
        *owner, [this] { ++calls; }, 0.1f);
    Owner& other = engine.scene().createObject("Other").addComponent<Owner>();
    helpers::SuperInvoke(
        other, [this] { ++calls; }, 0.1f);

    owner->object().destroy();
    other.object().setActive(false);

    EXPECT_EQ(framesUntilCalled(60), -1);
    other.object().setActive(true); // a reactivated owner does not bring the old call back
    EXPECT_EQ(framesUntilCalled(60), -1);
}

TEST_F(SuperInvokeTest, EmptyCallbackIsHarmless) {
    helpers::SuperInvoke(*owner, {}, 0.0f);
    engine.runFrame(1.0 / 60.0);
    // The callback was due in that frame; an empty one must still let its task end and leave the
    // owner's list.
    EXPECT_TRUE(owner->tasks().empty());
}

TEST(VectorHelpers, ReplaceOneComponentOrDropY) {
    const Vec3 v{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(helpers::SetX(v, 5.0f), Vec3(5.0f, 2.0f, 3.0f));
    EXPECT_EQ(helpers::SetY(v, 5.0f), Vec3(1.0f, 5.0f, 3.0f));
    EXPECT_EQ(helpers::SetZ(v, 5.0f), Vec3(1.0f, 2.0f, 5.0f));
    EXPECT_EQ(helpers::ToV2XZ(v), Vec2(1.0f, 3.0f));
}

TEST(RandomPick, OneElementListAlwaysYieldsIt) {
    const std::vector<int> one{42};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(helpers::Random(one), 42);
    }
}

TEST(RandomPick, DrawsItsIndexFromTheGlobalGenerator) {
    const std::vector<int> list{10, 11, 12, 13, 14};
    const std::array<int, 3> array{20, 21, 22};
    Random::global().seed(7);
    // A twin with the same seed predicts each pick. It must draw in the same order as the helpers,
    // one draw per pick, or the two sequences drift apart. The upper bound of range is exclusive:
    // 5 stands for indices 0 to 4.
    Random expected(7);

    std::set<int> seenInList;
    for (int i = 0; i < 200; ++i) {
        const int fromList = helpers::Random(list);
        EXPECT_EQ(fromList, list[static_cast<size_t>(expected.range(0, 5))]);
        seenInList.insert(fromList);
        EXPECT_EQ(helpers::Random(array), array[static_cast<size_t>(expected.range(0, 3))]);
    }
    EXPECT_EQ(seenInList.size(), list.size()); // every element, the last one included, can come up
}

} // namespace
} // namespace kr::test
