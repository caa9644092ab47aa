/*
 * Checks how the window turns SDL events into pointer, keyboard and window state. All tests share
 * one hidden window: a helper pushes events into SDL's queue, pump() stands for one frame and
 * translates them, and the test then reads the state. Presses, releases and window events last for
 * one pump, while held stays until something lets go. Because the window outlives each test, a
 * test should leave nothing held down.
 */
#include "platform/window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace kr {
namespace {

// Real SDL events through the real queue, so the translation is what a player would get.
class WindowInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must be set before the window is opened, since SDL picks its video driver when video
        // starts. The offscreen driver lets the tests run on a machine without a display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowSettings settings;
        settings.hidden = true;
        settings.highDpi = false;
        std::string error;
        window() = Window::open(settings, &error);
        ASSERT_NE(window(), nullptr) << error;
    }
    // Destroys the window at the end of the suite rather than leaving it to the destruction of
    // statics at program exit.
    static void TearDownTestSuite() { window().reset(); }
    void SetUp() override {
        ASSERT_NE(window(), nullptr);
        pump(); // start every test from a quiet frame
        // A test that stopped at a failed assertion can leave the button down in the shared
        // window. The extra release is pumped here so that the next test does not begin with a
        // held pointer.
        if (window()->pointer().held) {
            mouse(SDL_MOUSEBUTTONUP, 0, 0);
            pump();
        }
    }

    // Holds the one window of the suite. It returns a reference to the owning pointer, so that
    // setup can fill it and teardown can reset it through the same function.
    static std::unique_ptr<Window>& window() {
        static std::unique_ptr<Window> shared;
        return shared;
    }
    static void pump() { window()->pumpEvents(); }
    static const PointerState& pointer() { return window()->pointer(); }

    // Queues a mouse event in window coordinates, with y counted from the top. Passing
    // SDL_TOUCH_MOUSEID as which marks it as the mouse copy that SDL makes of a touch.
    static void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so motion and button events need their own members filled in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        // SDL copies the event into its queue, so the local one may go out of scope before the
        // pump.
        SDL_PushEvent(&e);
    }
    // Finger coordinates are fractions of the window from 0 to 1, with y counted from the top. The
    // id tells the fingers apart and must be the same from touch to lift.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // A repeat other than 0 marks the event as the keyboard's auto-repeat of a key that is already
    // down.
    static void key(Uint32 type, SDL_Keycode code, int repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.repeat = static_cast<Uint8>(repeat);
        SDL_PushEvent(&e);
    }
    static void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        SDL_PushEvent(&e);
    }
};

TEST_F(WindowInputTest, MousePressHoldAndReleaseInBottomLeftPixels) {
    EXPECT_EQ(window()->width(), 540);
    EXPECT_EQ(window()->height(), 960);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    pump();
    EXPECT_TRUE(pointer().pressed);
    EXPECT_TRUE(pointer().held);
    // The pointer's y counts from the bottom row: 960 - 1 - 20 = 939.
    EXPECT_EQ(pointer().position, Vec2(10, 939));
    mouse(SDL_MOUSEMOTION, 30, 0);
    pump();
    EXPECT_FALSE(pointer().pressed);
    EXPECT_TRUE(pointer().held);
    EXPECT_EQ(pointer().position, Vec2(30, 959));
    // The delta uses the same upward y: moving from 939 to 959 gives +20, although the SDL
    // coordinate fell from 20 to 0.
    EXPECT_EQ(pointer().delta, Vec2(20, 20));
    mouse(SDL_MOUSEBUTTONUP, 30, 0);
    pump();
    EXPECT_TRUE(pointer().released);
    EXPECT_FALSE(pointer().held);
}

// Both events arrive before one pump, so the frame must report both edges even though held is
// already false again. Code that looked only at held would miss the tap.
TEST_F(WindowInputTest, QuickTapIsBothPressAndReleaseInOneFrame) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    mouse(SDL_MOUSEBUTTONUP, 100, 100);
    pump();
    EXPECT_TRUE(pointer().pressed);
    EXPECT_TRUE(pointer().released);
    EXPECT_FALSE(pointer().held);
}

TEST_F(WindowInputTest, FirstFingerDrivesThePointerAndOthersAreIgnored) {
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    pump();
    EXPECT_TRUE(pointer().pressed);
    EXPECT_TRUE(pointer().isTouch);
    // 0.5 * 540 = 270 across; 0.25 * 960 = 240 from the top, which is 959 - 240 = 719 from the
    // bottom. The second finger's position at 0.9 leaves no trace.
    EXPECT_EQ(pointer().position, Vec2(270, 719));
    finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    // The synthetic mouse copy of a touch must not count twice.
    mouse(SDL_MOUSEBUTTONUP, 0, 0, SDL_TOUCH_MOUSEID);
    pump();
    EXPECT_TRUE(pointer().held);
    EXPECT_EQ(pointer().position, Vec2(270, 719));
    finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    pump();
    EXPECT_TRUE(pointer().released);
    EXPECT_FALSE(pointer().held);
}

TEST_F(WindowInputTest, ASecondFingerLeftOnTheGlassDoesNotTakeOverWhenTheFirstLifts) {
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 8, 0.2f, 0.2f);
    pump();
    finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    pump();
    ASSERT_TRUE(pointer().released);
    // Kept as a copy, because pointer() refers to live state that later pumps may change.
    const Vec2 lifted = pointer().position;
    // Neither a new press (the kart would jump) nor steering from the finger that stayed.
    finger(SDL_FINGERMOTION, 8, 0.9f, 0.9f);
    pump();
    finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    pump();
    EXPECT_FALSE(pointer().pressed);
    EXPECT_FALSE(pointer().held);
    EXPECT_FALSE(pointer().released);
    EXPECT_EQ(pointer().position, lifted);
    // The next touch is a first finger again.
    finger(SDL_FINGERDOWN, 9, 0.25f, 0.5f);
    pump();
    EXPECT_TRUE(pointer().pressed);
    EXPECT_EQ(pointer().position, Vec2(135, 479));
    // Lifts the finger again so that the next test finds the shared window with nothing held.
    finger(SDL_FINGERUP, 9, 0.25f, 0.5f);
    pump();
}

TEST_F(WindowInputTest, KeysReportPressHoldReleaseAndEscape) {
    key(SDL_KEYDOWN, SDLK_b);
    pump();
    EXPECT_TRUE(window()->keyboard().pressed(keys::B));
    EXPECT_TRUE(window()->keyboard().held(keys::B));
    EXPECT_FALSE(window()->keyboard().held(keys::G));
    key(SDL_KEYDOWN, SDLK_b, 1); // auto-repeat is not a new press
    pump();
    EXPECT_FALSE(window()->keyboard().pressed(keys::B));
    EXPECT_TRUE(window()->keyboard().held(keys::B));
    // The release of one key and the press of another fall into the same frame, and both must be
    // reported.
    key(SDL_KEYUP, SDLK_b);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    pump();
    EXPECT_TRUE(window()->keyboard().released(keys::B));
    EXPECT_TRUE(window()->events().escape);
    key(SDL_KEYUP, SDLK_ESCAPE);
    pump();
    EXPECT_FALSE(window()->events().escape);
}

// Text and backspaces share one string, in which each backspace is a \b character in its place.
// The window does not apply them; it only keeps the order, so whoever reads the string has to do
// the deleting.
TEST_F(WindowInputTest, TypingArrivesInOrderWithBackspacesAndLastsOneFrame) {
    const auto text = [](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        SDL_PushEvent(&e);
    };
    // The second character takes two bytes in UTF-8, and the expected string below holds both
    // unchanged.
    text("A\xC3\xA9");
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_BACKSPACE, 1); // a held backspace keeps deleting
    key(SDL_KEYUP, SDLK_BACKSPACE);
    text("b");
    pump();
    EXPECT_EQ(window()->events().typed, "A\xC3\xA9\b\bb");
    pump();
    EXPECT_EQ(window()->events().typed, "");
}

TEST_F(WindowInputTest, LosingFocusLetsGoOfEverything) {
    mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    key(SDL_KEYDOWN, SDLK_g);
    pump();
    // No button-up or key-up is pushed, so the releases checked below can come only from these
    // window events.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pump();
    EXPECT_TRUE(window()->events().focusLost);
    EXPECT_TRUE(window()->events().minimized);
    EXPECT_TRUE(pointer().released);
    EXPECT_FALSE(pointer().held);
    EXPECT_TRUE(window()->keyboard().released(keys::G));
    EXPECT_FALSE(window()->keyboard().held(keys::G));
}

TEST_F(WindowInputTest, ThePhonesLifecycleEventsAreReportedAndTheBackgroundLetsGoOfTheFinger) {
    const auto push = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    pump();
    // The finger is never lifted by an event here; going to the background has to end the touch by
    // itself.
    push(SDL_APP_WILLENTERBACKGROUND);
    pump();
    EXPECT_TRUE(window()->events().background);
    EXPECT_TRUE(pointer().released) << "a finger on the glass when the app left never lifts for us";
    EXPECT_FALSE(pointer().held);
    push(SDL_APP_DIDENTERFOREGROUND);
    push(SDL_RENDER_DEVICE_RESET);
    pump();
    EXPECT_FALSE(window()->events().background);
    EXPECT_TRUE(window()->events().foreground);
    EXPECT_TRUE(window()->events().contextReset);
    // A pump with nothing queued shows that foreground and contextReset are cleared after one
    // frame.
    pump();
    EXPECT_FALSE(window()->events().foreground);
    EXPECT_FALSE(window()->events().contextReset);
}

TEST_F(WindowInputTest, QuitIsReported) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    pump();
    EXPECT_TRUE(window()->events().quit);
    // The quit flag also lasts one frame, so a main loop has to look at it after every pump.
    pump();
    EXPECT_FALSE(window()->events().quit);
}

} // namespace
} // namespace kr
