/*
 * Checks that a popup places its rect at a screen point and multiplies the rect's own scale by a
 * curve read over game time, with and without a parent and rect supplied.
 */
#include "presentation/UIPopup.h"

#include "WidgetFixture.h"

namespace kr::test {
namespace {

using UIPopupTest = WidgetFixture;

TEST_F(UIPopupTest, MovesUnderItsParentScalesInAtItsScreenPointOverOneSecondOfGameTime) {
    UiRect& parent = rectAt("Popups", {200, -100});
    parent.localScale = {0.5f, 0.5f};
    UiRect& rect = rectAt("Popup", {-300, 400});
    rect.localScale = {2, 2};
    widget<UIPopup>("Popup", [&parent, &rect](UIPopup& p) {
        p.rect = &rect;
        p.scale = Curve::linear(0, 0, 1, 1);
        p.popupParent = &parent;
        p.screenPosition = {700, 300};
    });

    engine.time().setTimeScale(0.5f);
    // 60 frames of 1/60 s at half speed make 0.5 s of game time, so the curve reads 0.5 and the
    // scale is 2 * 0.5 = 1.
    runFrames(60);
    EXPECT_EQ(rect.parent(), &parent);
    EXPECT_TRUE(near(rect.screenPosition(), {700, 300}));
    EXPECT_NEAR(rect.localScale.x, 1.0f, 1e-3f) << "half way after half a second of game time";

    engine.time().setTimeScale(1.0f);
    // 40 more frames at full speed bring game time to about 1.17 s, past the curve's last key at
    // 1, so the full scale must hold.
    runFrames(40);
    EXPECT_NEAR(rect.localScale.x, 2.0f, 1e-4f) << "its own scale, not made up for the parent's";
    EXPECT_NEAR(rect.localScale.y, 2.0f, 1e-4f);
    EXPECT_TRUE(near(rect.screenPosition(), {700, 300}));
}

TEST_F(UIPopupTest, WithoutARectGivenItTakesTheOneNamedAfterItsObject) {
    UiRect& rect = rectAt("KillPopup", {0, 0});
    widget<UIPopup>("KillPopup", [](UIPopup& p) {
        // A constant curve makes the expected scale independent of elapsed time, so one frame is
        // enough.
        p.scale = Curve::constant(3.0f);
        p.screenPosition = {100, 200};
    });
    runFrames(1);
    EXPECT_EQ(rect.parent(), &canvas().root()) << "no parent given: it stays where it was made";
    EXPECT_TRUE(near(rect.screenPosition(), {100, 200}));
    EXPECT_NEAR(rect.localScale.x, 3.0f, 1e-4f);
}

} // namespace
} // namespace kr::test
