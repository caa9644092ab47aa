/*
 * Checks where rects end up on screen, from anchors, pivot, offset and size through the parents'
 * scales to the canvas scale and the safe area. Rect fields are in canvas units; the canvas turns
 * them into window pixels, y growing upwards, with a factor taken from the window against
 * 1080x1920. Tests set the fields, then read screenRect(), and raycast has to agree with the same
 * edges. The safe area is static and so shared by canvases: a test that sets it must clear it
 * before it ends.
 */
#include "platform/ui/UiCanvas.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

// The edges come out of chained float products, so they may differ by a thousandth of a pixel. The
// text tells which table row failed.
void expectRect(const UiScreenRect& rect, Vec2 min, Vec2 max, const std::string& what) {
    EXPECT_NEAR(rect.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(rect.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(rect.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(rect.max.y, max.y, 1e-3f) << what;
}

// Along an axis, the size is the anchors' span in the parent plus sizeDelta, and the pivot point
// lies at the pivot's fraction of that span, moved by anchoredPosition. In the row stretched
// across, the width is 1080 - 80 = 1000 and the pivot is at 540, so x runs from 40 to 1040. Where
// both anchors are one point, the span is 0 and sizeDelta is the size itself.
TEST(UiLayoutTest, AnchorsPivotAndSizePlaceARectInItsParent) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, position, size, pivot;
        Vec2 min, max; // screen pixels on a 1080x1920 window (scale 1)
    };
    const Case cases[] = {
        {"centred anchors: an offset from the centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, -50},
         {200, 100},
         {0.5f, 0.5f},
         {540, 860},
         {740, 960}},
        {"pivot bottom-left sits on the anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {0, 0},
         {540, 960},
         {740, 1060}},
        {"top-right corner, pivot top-right",
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {1, 1},
         {970, 1850},
         {1070, 1900}},
        {"stretched across, inset by a negative size",
         {0, 0},
         {1, 0},
         {0, 40},
         {-80, 80},
         {0.5f, 0.5f},
         {40, 0},
         {1040, 80}},
        {"stretched both ways fills the parent",
         {0, 0},
         {1, 1},
         {0, 0},
         {0, 0},
         {0.5f, 0.5f},
         {0, 0},
         {1080, 1920}},
    };
    for (const Case& c : cases) {
        UiCanvas canvas;
        canvas.setWindowSize(1080, 1920);
        UiRect& rect = canvas.root().addChild("r");
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.anchoredPosition = c.position;
        rect.sizeDelta = c.size;
        rect.pivot = c.pivot;
        // No layout step is called between setting the fields and this read: screenRect() has to
        // reflect the fields as they are now.
        expectRect(rect.screenRect(), c.min, c.max, c.what);
    }
}

// Match 0 scales by the width, match 1 by the height. For 1080x2400 that is 1080 / 1080 = 1 or
// 2400 / 1920 = 1.25. With 1.25 the rect is 250 pixels wide around x = 540, so 415 to 665, and its
// centre is 300 * 1.25 = 375 pixels up.
TEST(UiLayoutTest, TheCanvasScalesTheReferenceLayoutToTheWindow) {
    // A 200x100 rect 300 units above the bottom centre, laid out for 1080x1920.
    struct Case {
        int width, height;
        float match;
        float scale;
        Vec2 min, max;
    };
    // A 540x960 window has the proportions of the reference, so both match values must give 0.5.
    const Case cases[] = {
        {540, 960, 0.0f, 0.5f, {220, 125}, {320, 175}},
        {540, 960, 1.0f, 0.5f, {220, 125}, {320, 175}},
        // A taller phone: matched by width the canvas grows taller, by height it shrinks sideways.
        {1080, 2400, 0.0f, 1.0f, {440, 250}, {640, 350}},
        {1080, 2400, 1.0f, 1.25f, {415, 312.5f}, {665, 437.5f}},
    };
    for (const Case& c : cases) {
        UiCanvas canvas;
        canvas.setWindowSize(c.width, c.height);
        canvas.setMatchWidthOrHeight(c.match);
        UiRect& rect = canvas.root().addChild("r");
        rect.anchorMin = rect.anchorMax = {0.5f, 0.0f};
        rect.anchoredPosition = {0, 300};
        rect.sizeDelta = {200, 100};
        const std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f) << what;
        expectRect(rect.screenRect(), c.min, c.max, what);
    }
}

// The insets are left, right, top and bottom. Anchors refer to the part of the window inside them,
// so the top-right corner is at (1080 - 30, 2340 - 132) = (1050, 2208) and the bottom-left one at
// (30, 102).
TEST(UiLayoutTest, TheSafeAreaKeepsCornersClearOfTheNotchAndTheButtonsWhereTheyAreDrawn) {
    // A 1080x2340 phone (9:19.5) with a notch of 132 pixels at the top and a home bar of 102.
    UiCanvas::setSafeArea({30, 30, 132, 102});
    UiCanvas canvas;
    canvas.setWindowSize(1080, 2340);
    UiRect& topRight = canvas.root().addChild("topRight");
    topRight.anchorMin = topRight.anchorMax = topRight.pivot = {1, 1};
    topRight.sizeDelta = {100, 50};
    UiRect& bottomLeft = canvas.root().addChild("bottomLeft");
    bottomLeft.anchorMin = bottomLeft.anchorMax = bottomLeft.pivot = {0, 0};
    bottomLeft.sizeDelta = {100, 50};
    bottomLeft.button();
    // Scaled by the safe width, 1020 of 1080 reference units.
    const float s = 1020.0f / 1080.0f;
    EXPECT_NEAR(canvas.scaleFactor(), s, 1e-5f);
    expectRect(topRight.screenRect(), {1050 - 100 * s, 2208 - 50 * s}, {1050, 2208}, "top right");
    expectRect(bottomLeft.screenRect(), {30, 102}, {30 + 100 * s, 102 + 50 * s}, "bottom left");
    EXPECT_EQ(canvas.raycast({35, 105}), &bottomLeft) << "a touch goes where the button is drawn";
    // x = 25 is inside the window but left of the 30 pixel inset. A raycast that ignored the safe
    // area would hit the button here.
    EXPECT_EQ(canvas.raycast({25, 105}), nullptr);

    // Insets wider than the window leave a sliver, not a mirrored layout.
    UiCanvas::setSafeArea({800, 800, 0, 0});
    // The insets add up to 1600 of 1080 pixels. The canvas already exists, so it has to pick up
    // the new static value, and its width must stay above zero.
    EXPECT_GT(canvas.size().x, 0.0f);
    EXPECT_LE(topRight.screenRect().max.x, 1080.0f);
    // The static value outlives this test; left set, it would shift the layouts of tests that run
    // later in the same process.
    UiCanvas::setSafeArea({});
}

TEST(UiLayoutTest, ChildrenFollowTheirParentsRectAndScale) {
    UiCanvas canvas;
    canvas.setWindowSize(540, 960); // scale 0.5
    UiRect& panel = canvas.root().addChild("panel");
    panel.anchoredPosition = {200, 0};
    panel.sizeDelta = {400, 400};
    // Scaling works about the pivot, here the centre, so the panel shrinks and its centre stays in
    // place.
    panel.localScale = {0.5f, 0.5f};
    UiRect& corner = panel.addChild("corner");
    corner.anchorMin = corner.anchorMax = {1, 1};
    corner.pivot = {1, 1};
    // 100 units times the panel's 0.5 and the canvas's 0.5 make 25 pixels, measured back from the
    // panel's corner at (420, 530).
    corner.sizeDelta = {100, 100};
    // Panel: centre (740, 960) units, 200 units wide after its scale -> screen centre (370, 480).
    expectRect(panel.screenRect(), {320, 430}, {420, 530}, "panel");
    // The corner sits in the panel's top-right corner, shrunk by the panel's scale.
    expectRect(corner.screenRect(), {395, 505}, {420, 530}, "corner");
}

// The setter has to undo the canvas scale, the parent's offset and scale, the stretched anchors
// and the pivot together. None of them is left at a neutral value here, so a forgotten step shows.
TEST(UiLayoutTest, SettingTheScreenPositionPutsThePivotOnThatPointUnderAnyParent) {
    UiCanvas canvas;
    canvas.setWindowSize(1080, 2400);
    canvas.setMatchWidthOrHeight(1.0f);
    UiRect& panel = canvas.root().addChild("panel");
    panel.anchorMin = panel.anchorMax = {0, 1};
    panel.anchoredPosition = {300, -400};
    panel.localScale = {2, 2};
    UiRect& popup = panel.addChild("popup");
    popup.anchorMin = {0.2f, 0.1f};
    popup.anchorMax = {0.6f, 0.3f};
    popup.pivot = {0.25f, 0.75f};
    popup.setScreenPosition({123, 456});
    EXPECT_NEAR(popup.screenPosition().x, 123.0f, 1e-3f);
    EXPECT_NEAR(popup.screenPosition().y, 456.0f, 1e-3f);
    // Setter and getter could agree with each other and both be wrong, so the point is also worked
    // out from the edges. With the default size of 100 the popup is 0.4 * 100 + 100 = 140 units
    // wide, times 2 * 1.25 gives 350 pixels, and min.x is 123 - 0.25 * 350 = 35.5.
    const UiScreenRect rect = popup.screenRect();
    EXPECT_NEAR(rect.min.x + rect.size().x * 0.25f, 123.0f, 1e-3f);
    EXPECT_NEAR(rect.min.y + rect.size().y * 0.75f, 456.0f, 1e-3f);
}

} // namespace
} // namespace kr
