/*
 * Plays the game in an offscreen SDL window and checks how it takes background trips, a terminate
 * request, two fingers and a replaced graphics context. run() starts the app and calls the test's
 * step after each pass of WindowedRunner; the step pushes SDL events and records what it sees in
 * local variables. An event pushed in one pass can take effect in the next at the earliest, so the
 * scripts count passes and look later. The app and the pass count live in the fixture, so they can
 * still be checked once the loop has ended.
 */
#include "app/GameApp.h"
#include "app/WindowedRunner.h"
#include "carts/PlayerCartController.h"
#include "core/GameState.h"
#include "platform/core/KeyValueStore.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"
#include "race/CartManager.h"
#include "support/FreshLaunch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

namespace kr::test {
namespace {

// The whole game in a real offscreen window, with the phone's system events pushed into SDL's queue
// between passes of the runner's loop.
class WindowLifecycleTest : public ::testing::Test {
protected:
    static constexpr int kRacing = 60;  // passes until the race is well under way
    static constexpr int kGiveUp = 400; // a runner that ignores the script is closed here

    // SDL reads this variable when its video starts, so it must be set before run() starts the
    // game. The 1 replaces a value already in the environment.
    void SetUp() override { ::setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    static void push(Uint32 type) {
        // The event is zeroed so that unused fields hold no stray values, and SDL_PushEvent copies
        // it, so a local is enough.
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }

    // Runs the game; `step` is called after each pass with its number, from 1.
    int run(std::function<void(int pass, Window&, Renderer&, bool drawn)> step) {
        AppOptions options;
        options.autostart = true;
        // Far more frames than kGiveUp, so the script or the give-up pass ends the loop first.
        options.frames = 100000;
        app = std::make_unique<GameApp>(options);
        std::string error;
        EXPECT_TRUE(app->start(error)) << error;
        WindowedRunner::Hooks hooks;
        // The count goes up before step runs, so the first pass is 1. The lambda may capture
        // locals by reference because the runner returns before they go out of scope.
        hooks.afterFrame = [&](Window& window, Renderer& renderer, bool drawn) {
            ++passes;
            step(passes, window, renderer, drawn);
            if (passes == kGiveUp) {
                // A runner that holds the quit behind the pause would run for ever: let it go, so
                // the test fails on its checks instead.
                app->pause().close();
                push(SDL_QUIT);
            }
        };
        return WindowedRunner::run(*app, hooks);
    }

    // SDL gives finger positions as fractions of the window, so x runs from 0 at the left to 1 at
    // the right. All fingers share touch device 1 and differ only by id.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }

    // The player's sideways offset from the track's centre, or nothing before the kart is driven.
    static std::optional<float> playerOffset() {
        const CartManager* roster = CartManager::Instance();
        const PlayerCartController* player = roster != nullptr ? roster->playerCart.get() : nullptr;
        if (GameState::currentGameState != EGameState::InGame || player == nullptr || !player->isActive) {
            return std::nullopt;
        }
        return player->cartRelativeTrackPosition.x;
    }

    // Reads the file on disk and not the store in memory, so a key found here has really been
    // written. ADD_FAILURE lets the test go on, and the empty result then makes the callers'
    // contains() checks fail too.
    static KeyValueStore::Entries savedEntries() {
        std::ifstream in(KeyValueStore::instance().file(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto parsed = KeyValueStore::parse(bytes.str());
        if (const auto* contents = std::get_if<KeyValueStore::Contents>(&parsed)) {
            return contents->entries;
        }
        ADD_FAILURE() << "the saved store does not read back: " << std::get<std::string>(parsed);
        return {};
    }

    // Declared before app, so it is built first and destroyed only after the game is gone.
    FreshLaunch launch{"kartrace-lifecycle-"};
    std::unique_ptr<GameApp> app;
    int passes = 0;
};

TEST_F(WindowLifecycleTest, BackgroundSavesAndPausesForegroundKeepsThePauseTerminateQuitsAtOnce) {
    int terminatedAt = 0;
    bool drawnInBackground = false;
    bool savedInBackground = false;
    bool pausedInBackground = false;
    bool pausedAfterComingBack = false;
    const int code = run([&](int pass, Window&, Renderer&, bool drawn) {
        if (pass == kRacing) {
            KeyValueStore::instance().setString("before.background", "kept");
            push(SDL_APP_WILLENTERBACKGROUND);
            push(SDL_APP_DIDENTERBACKGROUND);
        } else if (pass > kRacing && pass <= kRacing + 5) {
            // Passes 61 to 65 are the time in the background; one drawn pass among them is enough
            // to set the flag for good.
            drawnInBackground = drawnInBackground || drawn;
            // The first pass after the push: both the pause and the save must have happened by
            // now, while the app is still in the background.
            if (pass == kRacing + 1) {
                pausedInBackground = app->pause().isOpen();
                savedInBackground = savedEntries().contains("before.background");
            }
            if (pass == kRacing + 5) {
                push(SDL_APP_WILLENTERFOREGROUND);
                push(SDL_APP_DIDENTERFOREGROUND);
            }
        } else if (pass == kRacing + 8) {
            // Three passes after the return, the screen must be drawn again with the pause still
            // open.
            pausedAfterComingBack = drawn && app->pause().isOpen();
            // Set after the background save, so that save cannot be what put this key on disk.
            KeyValueStore::instance().setString("before.terminate", "kept");
            push(SDL_APP_TERMINATING);
            terminatedAt = pass;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(drawnInBackground) << "nothing may be drawn in the background";
    EXPECT_TRUE(pausedInBackground);
    EXPECT_TRUE(savedInBackground) << "the store must be on disk once the app is in the background";
    EXPECT_TRUE(pausedAfterComingBack) << "the pause screen waits for Resume";
    ASSERT_GT(terminatedAt, 0) << "the script never reached the terminate request";
    // passes holds the final count: a request pushed in pass 68 must end the loop by pass 69. A
    // runner that ignored it would go on to 400.
    EXPECT_LE(passes - terminatedAt, 1) << "a terminate request while paused must end the next frame";

    ASSERT_TRUE(app->shutdown());
    const KeyValueStore::Entries entries = savedEntries();
    EXPECT_TRUE(entries.contains("before.background"));
    EXPECT_TRUE(entries.contains("before.terminate"));
}

TEST_F(WindowLifecycleTest, TheFirstFingerSteersAndASecondOneNeitherSteersNorTakesOver) {
    constexpr float kRow = 0.73f;
    int start = 0; // the pass the first finger goes down
    std::optional<float> before;
    std::optional<float> afterFirst;
    std::optional<float> afterSecond;
    run([&](int pass, Window&, Renderer&, bool) {
        const std::optional<float> offset = playerOffset();
        // Zero can stand for "not started" because passes count from 1. The script waits until the
        // kart is driven, and all later steps count from that pass.
        if (start == 0) {
            if (offset && pass >= kRacing) {
                start = pass;
                before = offset;
                finger(SDL_FINGERDOWN, 1, 0.5f, kRow);
            }
            return;
        }
        const int t = pass - start;
        // The drag takes x from 0.52 to 0.90 in twenty steps. The 40 passes that follow give the
        // kart time to get there before its offset is read.
        if (t <= 20) {
            finger(SDL_FINGERMOTION, 1, 0.5f + 0.02f * static_cast<float>(t), kRow); // to the right
        } else if (t == 60) {
            afterFirst = offset;
            // A second finger lands on the left while the first one is held, then the first lifts
            // and the second drags on to the far left.
            finger(SDL_FINGERDOWN, 2, 0.3f, kRow);
        } else if (t == 61) {
            finger(SDL_FINGERUP, 1, 0.9f, kRow);
        } else if (t > 61 && t <= 80) {
            // The second finger goes from 0.285 down to 0.015, a long drag that would clearly pull
            // the kart left if it steered.
            finger(SDL_FINGERMOTION, 2, 0.3f - 0.015f * static_cast<float>(t - 61), kRow);
        } else if (t == 81) {
            finger(SDL_FINGERUP, 2, 0.0f, kRow);
        } else if (t == 120) {
            afterSecond = offset;
            push(SDL_QUIT);
        }
    });
    // An offset stays empty if the race never started or the script was cut short, and reading an
    // empty optional is undefined, so this stops the test first.
    ASSERT_TRUE(before && afterFirst && afterSecond) << "the race never came under the finger's control";
    EXPECT_GT(*afterFirst - *before, 1.0f) << "a drag to the right moves the kart to the right";
    // A drift of up to 0.25 back to the left is tolerated, a quarter of the least movement asked
    // of the first drag.
    EXPECT_GT(*afterSecond, *afterFirst - 0.25f) << "the second finger's drag to the left must not steer";
}

TEST_F(WindowLifecycleTest, AContextLostInTheBackgroundIsRebuiltAndTheNextFrameLooksTheSame) {
    Image before;
    Image after;
    bool replaced = false;
    run([&](int pass, Window& window, Renderer& renderer, bool drawn) {
        if (pass == kRacing) {
            app->pause().open(); // held frames draw the same scene again and again
        } else if (pass == kRacing + 3 && drawn) {
            // The reference picture must be read before the context is replaced, because it comes
            // from the old one. If this pass is not drawn, replaced stays false and the test fails
            // below.
            before = renderer.readPixels();
            replaced = window.replaceContext();
            push(SDL_RENDER_DEVICE_RESET);
        } else if (pass == kRacing + 4) {
            // Quits after this one pass either way; if nothing was drawn, after stays empty and
            // the size checks fail.
            if (drawn) {
                after = renderer.readPixels();
            }
            push(SDL_QUIT);
        }
    });
    ASSERT_TRUE(replaced) << SDL_GetError();
    ASSERT_FALSE(before.empty());
    // Equal sizes are required first, because the loop indexes both pictures with the same
    // offsets.
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    size_t differing = 0;
    for (size_t i = 0; i < before.rgba.size(); i += 4) {
        // Only red, green and blue are compared. A difference of 8 still passes, and the break
        // counts a pixel once however many of its channels differ.
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(before.rgba[i + c] - after.rgba[i + c]) > 8) {
                ++differing;
                break;
            }
        }
    }
    // Fewer than one pixel in a thousand may differ: a 540x960 picture has 518400 pixels, so at
    // most 517.
    EXPECT_LT(differing, before.rgba.size() / 4 / 1000) << "pixels that changed across the reset";
}

} // namespace
} // namespace kr::test
