/*
 * Runs the headless game and checks what a pause holds back, what goes on during it, and what
 * leaving the window saves. The fixture starts the app and runs frames until CartManager exists,
 * so each test begins with a loaded race. Buttons are pressed by placing a pointer state at their
 * centre in the engine's input.
 */
#include "app/GameApp.h"
#include "platform/core/ApplicationFocus.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "progression/BinaryPrefs.h"
#include "race/CartManager.h"
#include "support/FreshLaunch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kr::test {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// The shipped game without a window, waiting in the race's pre-game state.
class GameAppPauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions options;
        options.headless = true;
        // Kept above the few frames the tests play and below the 500 held ones, so counting held
        // frames towards the limit would finish the app.
        options.frames = 200;
        app = std::make_unique<GameApp>(options);
        std::string error;
        ASSERT_TRUE(app->start(error)) << error;
        // The race is not there right after start, so up to ten frames are run, stopping at the
        // first that has a CartManager.
        for (int i = 0; i < 10 && CartManager::Instance() == nullptr; ++i) {
            app->runFrame(kFrameSeconds);
        }
        ASSERT_NE(CartManager::Instance(), nullptr) << "the race scene never loaded";
    }
    void TearDown() override { app.reset(); }

    // A failed assertion in here returns from the helper only; the calling test goes on without
    // the tap.
    void tap(const std::string& button) {
        const UiRect* rect = app->pause().canvas().root().find(button);
        ASSERT_NE(rect, nullptr) << button;
        InputState state;
        state.pointer = {rect->screenRect().center(), true, true, false}; // a tap inside one frame
        Input::of(app->engine()).setState(state);
    }

    FreshLaunch launch{"kartrace-pause-"};
    std::unique_ptr<GameApp> app;
};

TEST_F(GameAppPauseTest, WhilePausedFramesOnlyDrawAndDoNotCountTowardsTheFrameLimit) {
    Engine& engine = app->engine();
    // Frame count, game time and real time are noted separately because each must stand still,
    // while the renderer's own counter must go on.
    const uint64_t framesBefore = engine.time().frameCount();
    const double gameBefore = engine.time().gameSeconds();
    const double realBefore = engine.time().realSeconds();
    const uint64_t drawnBefore = engine.service<Renderer>()->stats().frame;

    app->pause().open();
    for (int i = 0; i < 500; ++i) { // more than the 200 frames allowed
        app->runFrame(kFrameSeconds);
    }
    EXPECT_EQ(engine.time().frameCount(), framesBefore);
    EXPECT_EQ(engine.time().gameSeconds(), gameBefore);
    EXPECT_EQ(engine.time().realSeconds(), realBefore) << "real-time calls must wait too";
    EXPECT_EQ(engine.service<Renderer>()->stats().frame, drawnBefore + 500) << "every held frame is drawn";
    EXPECT_FALSE(app->finished());

    tap("ResumeButton");
    EXPECT_FALSE(app->pause().isOpen());
    app->runFrame(kFrameSeconds);
    // The counter moves by exactly one, so the held frames are not caught up after the resume.
    EXPECT_EQ(engine.time().frameCount(), framesBefore + 1);
}

TEST_F(GameAppPauseTest, QuitWhilePausedRunsTheLastFrameAndEnds) {
    app->pause().open();
    app->runFrame(kFrameSeconds);
    // Read after a held frame, so the one extra frame below can only come from the quit.
    const uint64_t frames = app->engine().time().frameCount();
    tap("QuitButton");
    app->runFrame(kFrameSeconds);
    EXPECT_EQ(app->engine().time().frameCount(), frames + 1) << "the frame that calls onQuit is not held";
    EXPECT_TRUE(app->engine().hasQuit());
    EXPECT_TRUE(app->finished());
}

// The game's start hands the saved-object store to the focus notice that the windowed runner raises.
TEST_F(GameAppPauseTest, LeavingTheWindowWritesTheSavedObjectStore) {
    // The store is process-wide, so it is reset before and after to keep the probe key out of
    // other tests.
    BinaryPrefs::ResetForTests();
    BinaryPrefs::SetInt("focusProbe", 1);
    ApplicationFocus::report(false);
    // Gives the focus back, so that later tests in this process do not start without it.
    ApplicationFocus::report(true);
    EXPECT_TRUE(std::filesystem::exists(launch.dataDir() / "focusProbe.zintarsave"));
    BinaryPrefs::ResetForTests();
}

} // namespace
} // namespace kr::test
