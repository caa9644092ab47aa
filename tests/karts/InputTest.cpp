/*
 * Checks pointer input in two steps: InputScript turning text into a pointer state per frame, and
 * IInput reading such a state as button edges and world positions. The script tests need no
 * engine. The service test does, because it is the engine's frame that ends a press edge.
 */
#include "KartFixture.h"

#include "platform/input/InputScript.h"

namespace kr::test {
namespace {

// The script presses at x 100 on frame 0, reaches 300 on frame 4 and lets go on frame 6. Frame 2
// is halfway to the second step: 100 + 200 * 2 / 4 = 200. Frame 5 lies between two steps at 300.
TEST(InputScriptTest, StepsMakeOneFramePressAndReleaseEdgesAndInterpolateBetween) {
    auto parsed = InputScript::parse("# a short drag\n0 100 480 1\n4 300 480 1\n6 300 480 0\n", "drag.txt");
    ASSERT_TRUE(std::holds_alternative<InputScript>(parsed));
    InputScript script = std::get<InputScript>(parsed);
    InputState state;
    std::vector<PointerInput> frames;
    for (int i = 0; i < 8; ++i) {
        // One state is carried through all eight frames, so the edges are cleared before each
        // fill.
        state.clearEdges();
        script.fill(state);
        frames.push_back(state.pointer);
    }
    EXPECT_TRUE(frames[0].pressed && frames[0].held);
    EXPECT_FALSE(frames[1].pressed);
    EXPECT_FLOAT_EQ(frames[2].position.x, 200.0f);
    EXPECT_FLOAT_EQ(frames[5].position.x, 300.0f);
    EXPECT_TRUE(frames[6].released && !frames[6].held);
    EXPECT_FALSE(frames[7].released);
}

TEST(InputScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"0 1 2 1\nx 1 2 1\n", "drag.txt: line 2: frame must be a whole number"},
        {"0 1 2\n", "drag.txt: line 1: expected <frame> <x> <y> <held>"},
        {"0 1 2 3\n", "drag.txt: line 1: held must be 0 or 1"},
        {"5 1 2 1\n5 1 2 0\n", "drag.txt: line 2: frames must increase"},
        {"0 1 2 1 extra\n", "drag.txt: line 1: unexpected text"},
    };
    for (const auto& [text, message] : cases) {
        auto parsed = InputScript::parse(text, "drag.txt");
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
        // rfind from position 0 asks whether the error begins with `message`; more text may
        // follow.
        EXPECT_EQ(std::get<std::string>(parsed).rfind(message, 0), 0u) << std::get<std::string>(parsed);
    }
}

class InputServiceTest : public KartTest {};

TEST_F(InputServiceTest, EdgesLastOneFrameAndTheDefaultProjectionMapsPixelsToWorldUnits) {
    // The pointer is 96 pixels right of the centre of a 540 by 960 screen, which comes to about
    // 0.115 world units.
    InputState& state = input();
    state.pointer = {{270.0f + 96.0f, 480.0f}, true, false, true};
    EXPECT_TRUE(IInput::GetButtonDown());
    // 60 degree default camera: 2 tan 30 / 960 units per pixel at one unit's depth.
    EXPECT_NEAR(IInput::positionWorld().x, 96.0f * 2.0f * std::tan(30.0f * mathf::kDegToRad) / 960.0f, 1e-6f);
    runFrames(1);
    EXPECT_FALSE(IInput::GetButtonDown());
    EXPECT_TRUE(IInput::GetButton());

    IInput::setInputProjection([](const Vec3& screen) {
        return Vec3{screen.x * 0.01f, screen.y * 0.01f, 5.0f};
    });
    // Pixel 366 projects to 3.66 and the centre, 270, to 2.70: the position is the difference,
    // 0.96.
    EXPECT_NEAR(IInput::positionWorld().x, 0.96f, 1e-5f);
    // The projection is set through a static call, so it is cleared here rather than left for the
    // next test.
    IInput::setInputProjection({});
}

} // namespace
} // namespace kr::test
