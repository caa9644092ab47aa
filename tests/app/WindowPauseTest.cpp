#include "app/WindowPause.h"
#include "platform/window/WindowEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr::test {
namespace {

WindowEvents lost() {
    WindowEvents e;
    e.focusLost = true;
    return e;
}
WindowEvents gained() {
    WindowEvents e;
    e.focusGained = true;
    return e;
}
WindowEvents minimized() {
    WindowEvents e;
    e.minimized = true;
    return e;
}
WindowEvents restored() {
    WindowEvents e;
    e.restored = true;
    return e;
}

struct PauseCase {
    std::string name;
    std::vector<WindowEvents> frames;
    bool paused;
};

TEST(WindowPause, FollowsFocusAndMinimising) {
    WindowEvents lostAndBack = lost();
    lostAndBack.focusGained = true;
    WindowEvents minimisedAndBack = minimized();
    minimisedAndBack.restored = true;
    const std::vector<PauseCase> cases = {
        {"a window that never reports its focus runs", {WindowEvents{}}, false},
        {"focus lost", {lost()}, true},
        {"focus lost, then back", {lost(), WindowEvents{}, gained()}, false},
        {"lost and back inside one frame", {lostAndBack}, false},
        {"minimised", {minimized()}, true},
        {"minimised, then restored", {minimized(), restored()}, false},
        {"minimised and restored inside one frame", {minimisedAndBack}, false},
        {"minimised then unfocused, restored without a focus event",
         {minimized(), lost(), restored()},
         false},
        {"focus comes and goes while minimised", {minimized(), gained(), lost()}, true},
    };
    for (const PauseCase& c : cases) {
        WindowPause pause;
        for (const WindowEvents& frame : c.frames) {
            pause.apply(frame);
        }
        EXPECT_EQ(pause.paused(), c.paused) << c.name;
    }
}

TEST(WindowPause, AQuitRequestRunsTheFrameThatActsOnItEvenWhilePaused) {
    WindowPause pause;
    pause.apply(lost());
    EXPECT_TRUE(pause.holdsFrames(false));
    EXPECT_FALSE(pause.holdsFrames(true));
    pause.apply(gained());
    EXPECT_FALSE(pause.holdsFrames(false));
}

} // namespace
} // namespace kr::test
