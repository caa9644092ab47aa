/*
 * Drives a popup's opening and closing frame by frame and checks the rect's alpha, scale and input
 * flags along with the order of the callbacks. The fixture builds the popup in an engine's scene
 * and points it at a rect on a separate canvas. The tests call OnOffPopup, step the engine by
 * fixed frames and read the shared log, to which the callbacks add their words.
 */
#include "platform/ui/PopupView.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiCanvas.h"

#include <gtest/gtest.h>

#include <string>

namespace kr {
namespace {

class TestPopup : public PopupView {
public:
    using PopupView::OnOffPopup;
};

class PopupViewTest : public ::testing::Test {
protected:
    PopupViewTest() {
        engine.scene().build("Popup", [this](SceneObject& root) {
            popup = &root.addComponent<TestPopup>();
            // Set while the scene is still being built, because the first test expects the rect
            // hidden before a single frame has run.
            popup->rect = &rect;
        });
    }

    void runRealSeconds(double seconds) {
        // The small margin stops rounding in t from adding a frame: 0.25 seconds is 15 steps.
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            engine.runFrame(1.0 / 60.0);
        }
    }
    void expectState(float alpha, float scale, bool takesInput, const char* when) {
        EXPECT_NEAR(rect.group().alpha, alpha, 1e-4f) << when;
        EXPECT_NEAR(rect.localScale.x, scale, 1e-4f) << when;
        EXPECT_NEAR(rect.localScale.y, scale, 1e-4f) << when;
        EXPECT_EQ(rect.group().interactable, takesInput) << when;
        EXPECT_EQ(rect.group().blocksRaycasts, takesInput) << when;
    }

    Engine engine;
    UiCanvas canvas;
    UiRect& rect = canvas.root().addChild("popup");
    TestPopup* popup = nullptr;
    std::string log;
};

TEST_F(PopupViewTest, OpeningDuringAClosingFinishesTheCloseFirstThenOpens) {
    expectState(0.0f, 0.0f, false, "made hidden");
    engine.time().setTimeScale(0.0f); // popups open over a stopped game

    popup->OnOffPopup(true, [this] { log += "opened "; });
    runRealSeconds(1.1);
    expectState(1.0f, 1.0f, true, "open");
    EXPECT_EQ(log, "opened ");

    popup->OnOffPopup(false, [this] { log += "closed "; });
    EXPECT_FALSE(rect.group().interactable) << "input follows at once";
    runRealSeconds(0.25);
    // Guards the case itself: had the close already ended, the next call would interrupt nothing.
    ASSERT_GT(rect.group().alpha, 0.1f) << "still fading out";

    popup->OnOffPopup(true, [this] { log += "reopened "; });
    EXPECT_EQ(log, "opened closed ") << "the close is finished, its callback included";
    EXPECT_EQ(rect.localScale.x, 0.0f) << "from the closed state";
    EXPECT_TRUE(rect.group().interactable);
    runRealSeconds(PopupView::kScaleSeconds + 0.05);
    EXPECT_NEAR(rect.localScale.x, 1.0f, 1e-4f);
    EXPECT_LT(rect.group().alpha, 0.9f) << "the fade takes longer than the scale";
    // With the 0.05 already run past the scale, this stops about 0.05 after the fade's end.
    runRealSeconds(PopupView::kFadeSeconds - PopupView::kScaleSeconds);
    expectState(1.0f, 1.0f, true, "reopened");
    EXPECT_EQ(log, "opened closed reopened ");
}

TEST_F(PopupViewTest, ARectRemovedWhileItFadesEndsTheFadeSilently) {
    popup->OnOffPopup(true, [this] { log += "opened "; });
    runRealSeconds(0.2);
    rect.destroy();
    runRealSeconds(1.0);
    // No tween may outlive the rect it animates.
    EXPECT_EQ(TweenManager::of(engine).activeCount(), 0u);
    EXPECT_EQ(log, "") << "nothing is left to have opened";
}

} // namespace
} // namespace kr
