/*
 * Feeds WindowPause one WindowEvents per frame and checks what it reports. The helpers build a
 * frame with a single flag set, and frames where two things happen at once are made by setting a
 * second flag on such a frame. The first test looks at away() and hidden() after the last frame of
 * a sequence; the second asks enteredBackground() after each apply(), because that answer belongs
 * to the latest frame only.
 */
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
WindowEvents background() {
    WindowEvents e;
    e.background = true;
    return e;
}
WindowEvents foreground() {
    WindowEvents e;
    e.foreground = true;
    return e;
}

// The expected values hold after the last frame. A window that only lost its focus is away but not
// hidden.
struct PauseCase {
    std::string name;
    std::vector<WindowEvents> frames;
    bool away;
    bool hidden;
};

TEST(WindowPause, FollowsFocusAndMinimising) {
    WindowEvents lostAndBack = lost();
    lostAndBack.focusGained = true;
    WindowEvents minimisedAndBack = minimized();
    minimisedAndBack.restored = true;
    // Restoring also clears a focus loss seen while minimised, since no focus event may follow;
    // focus gained while minimised or in the background changes nothing.
    const std::vector<PauseCase> cases = {
        {"a window that never reports its focus runs", {WindowEvents{}}, false, false},
        {"focus lost", {lost()}, true, false},
        {"focus lost, then back", {lost(), WindowEvents{}, gained()}, false, false},
        {"lost and back inside one frame", {lostAndBack}, false, false},
        {"minimised", {minimized()}, true, true},
        {"minimised, then restored", {minimized(), restored()}, false, false},
        {"minimised and restored inside one frame", {minimisedAndBack}, false, false},
        {"minimised then unfocused, restored without a focus event",
         {minimized(), lost(), restored()},
         false,
         false},
        {"focus comes and goes while minimised", {minimized(), gained(), lost()}, true, true},
        {"sent to the background", {background()}, true, true},
        {"background, then foreground", {background(), WindowEvents{}, foreground()}, false, false},
        {"focus back while still in the background", {background(), gained()}, true, true},
    };
    for (const PauseCase& c : cases) {
        WindowPause pause;
        for (const WindowEvents& frame : c.frames) {
            pause.apply(frame);
        }
        EXPECT_EQ(pause.away(), c.away) << c.name;
        EXPECT_EQ(pause.hidden(), c.hidden) << c.name;
    }
}

TEST(WindowPause, SavesOnceForEachTripToTheBackground) {
    WindowEvents thereAndBack = background();
    thereAndBack.foreground = true;
    // "Will" and "did" often arrive in separate frames: the second must not save again.
    const std::vector<WindowEvents> frames = {background(), background(),   WindowEvents{}, foreground(),
                                              thereAndBack, WindowEvents{}, background()};
    // Frame 4 goes there and back at once and still saves. Frame 6 saves again because the earlier
    // trip has ended.
    const std::vector<bool> saves = {true, false, false, false, true, false, true};
    // One object lives through all frames, since whether a frame saves depends on those before it.
    WindowPause pause;
    for (size_t i = 0; i < frames.size(); ++i) {
        pause.apply(frames[i]);
        EXPECT_EQ(pause.enteredBackground(), saves[i]) << "frame " << i;
    }
}

} // namespace
} // namespace kr::test
