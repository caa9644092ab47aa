#include "app/UiTrace.h"
#include "platform/ui/UiCanvas.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kr::test {
namespace {

// A drawable of 1080x1920 pixels in a window of 540x960 units (a high-density screen): the canvas
// lays out at scale 1, the trace speaks window units, y down.
TEST(UiTrace, SaysWhereAButtonIsOnlyWhenItComesMovesOrGoes) {
    UiCanvas canvas;
    canvas.setWindowSize(1080, 1920);
    UiRect& screen = canvas.root().addChild("PostGame");
    screen.active = false;
    UiRect& button = screen.addChild("ContinueButton");
    button.sizeDelta = {400.0f, 200.0f};
    button.anchoredPosition = {100.0f, -600.0f}; // right of centre, towards the bottom
    button.button();
    const UiTrace::WindowMapping mapping{{1080.0f, 1920.0f}, {540.0f, 960.0f}};

    UiTrace trace;
    const auto frame = [&] {
        std::ostringstream out;
        trace.afterFrame(out, {nullptr, &canvas}, mapping);
        return out.str();
    };
    EXPECT_EQ(frame(), "");
    screen.active = true;
    EXPECT_EQ(frame(), "ui: PostGame at 270 480\nui: ContinueButton at 320 780\n");
    EXPECT_EQ(frame(), "") << "nothing new, nothing said";
    button.anchoredPosition.y = -500.0f;
    EXPECT_EQ(frame(), "ui: ContinueButton at 320 730\n");
    button.findButton()->interactable = false;
    EXPECT_EQ(frame(), "ui: ContinueButton hidden\n") << "a button that cannot be pressed is not offered";
    button.findButton()->interactable = true;
    EXPECT_EQ(frame(), "ui: ContinueButton at 320 730\n");
    screen.group().alpha = 0.0f;
    EXPECT_EQ(frame(), "ui: PostGame hidden\nui: ContinueButton hidden\n") << "faded out with its screen";
}

} // namespace
} // namespace kr::test
