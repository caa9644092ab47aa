/*
 * Moves rects between parents, tries moves that would break the tree and reorders siblings. The
 * fixture gives the tests one half-scale canvas with two panels of different scale; they hang
 * rects under these or move the panels themselves, then read back parents, local fields, screen
 * rects or the raycast result. With true as its second argument setParent keeps the place on
 * screen, with false the local values. The log sink is static, so the test that captures messages
 * has to put the old one back.
 */
#include "platform/core/Log.h"
#include "platform/ui/UiCanvas.h"

#include <gtest/gtest.h>

#include <string>

namespace kr {
namespace {

// Keeping a placement means working out new local values in floats, so the edges agree within a
// tolerance and not exactly.
void expectSameRect(const UiScreenRect& a, const UiScreenRect& b, const std::string& what) {
    EXPECT_NEAR(a.min.x, b.min.x, 1e-3f) << what;
    EXPECT_NEAR(a.min.y, b.min.y, 1e-3f) << what;
    EXPECT_NEAR(a.max.x, b.max.x, 1e-3f) << what;
    EXPECT_NEAR(a.max.y, b.max.y, 1e-3f) << what;
}

// A coin in a scaled, off-centre panel, and a counter elsewhere with a scale of its own: the HUD
// moves flying coins from one to the other.
class UiRectTreeTest : public ::testing::Test {
protected:
    UiRectTreeTest() {
        canvas.setWindowSize(540, 960); // scale 0.5
        // On screen this panel covers (50, 150) to (500, 450): 600x400 units, times its own 1.5,
        // times the canvas's 0.5.
        from.anchorMin = from.anchorMax = {0, 0};
        from.pivot = {0, 0};
        from.anchoredPosition = {100, 300};
        from.sizeDelta = {600, 400};
        from.localScale = {1.5f, 1.5f};
        // With a sizeDelta of 0 the anchors alone give the size, 540x384 units before scaling. The
        // scale differs per axis, so a move that keeps the placement cannot make do with one
        // common factor.
        to.anchorMin = {0.5f, 0.8f};
        to.anchorMax = {1.0f, 1.0f};
        to.sizeDelta = {0, 0};
        to.localScale = {0.5f, 0.25f};
    }

    // Has to stay above the two references: members are initialised in the order they are
    // declared, and those initialisers call into the canvas.
    UiCanvas canvas;
    UiRect& from = canvas.root().addChild("from");
    UiRect& to = canvas.root().addChild("to");
};

TEST_F(UiRectTreeTest, MovingUnderAnotherParentCanKeepTheScreenPlacement) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot;
    };
    // In the stretched row the size depends on the parent: 0.8 of the width is 480 units under
    // from but 432 under to, and the move has to make up the difference.
    const Case cases[] = {
        {"fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"corner anchor, corner pivot", {1, 0}, {1, 0}, {1, 0}},
        {"stretched with its parent", {0.1f, 0.2f}, {0.9f, 0.6f}, {0.3f, 0.7f}},
    };
    for (const Case& c : cases) {
        UiRect& coin = from.addChild(c.what);
        coin.anchorMin = c.anchorMin;
        coin.anchorMax = c.anchorMax;
        coin.pivot = c.pivot;
        coin.anchoredPosition = {40, -30};
        coin.sizeDelta = {80, 60};
        coin.localScale = {0.8f, 1.2f};
        const UiScreenRect before = coin.screenRect();
        ASSERT_TRUE(coin.setParent(to, true)) << c.what;
        EXPECT_EQ(coin.parent(), &to);
        // The coin must be gone from the old parent as well as present under the new one.
        EXPECT_EQ(from.find(c.what), nullptr) << c.what;
        expectSameRect(coin.screenRect(), before, c.what);
    }
}

TEST_F(UiRectTreeTest, MovingWithoutKeepingThePlacementKeepsTheLocalValues) {
    UiRect& coin = from.addChild("coin");
    coin.anchoredPosition = {40, -30};
    coin.localScale = {0.8f, 1.2f};
    ASSERT_TRUE(coin.setParent(to, false));
    EXPECT_EQ(coin.anchoredPosition, Vec2(40, -30));
    EXPECT_EQ(coin.localScale, Vec2(0.8f, 1.2f));
    // Not set above, so this is the default size, which the move must leave alone too.
    EXPECT_EQ(coin.sizeDelta, Vec2(100, 100));
}

TEST_F(UiRectTreeTest, AMoveThatWouldBreakTheTreeIsRefusedAndChangesNothing) {
    std::string logged;
    // Captures the refusal messages. The lambda refers to the local string, so the old sink must
    // be back before that string goes out of scope.
    const Log::Sink previous = Log::setSink([&logged](LogLevel, std::string_view m) { logged += m; });
    UiRect& inner = from.addChild("inner");
    UiCanvas other;
    EXPECT_FALSE(from.setParent(inner)) << "into its own subtree";
    EXPECT_FALSE(from.setParent(from)) << "under itself";
    EXPECT_FALSE(canvas.root().setParent(to)) << "the root";
    EXPECT_FALSE(from.setParent(other.root())) << "another canvas";
    // Destroying the root is refused too, and the checks below go on using it.
    canvas.root().destroy();
    Log::setSink(previous);
    EXPECT_EQ(from.parent(), &canvas.root());
    EXPECT_EQ(inner.parent(), &from);
    EXPECT_EQ(canvas.root().children().size(), 2u);
    EXPECT_FALSE(canvas.root().destroyed());
    EXPECT_NE(logged.find("cannot move UI rect \"from\" under \"inner\""), std::string::npos) << logged;
}

TEST_F(UiRectTreeTest, SiblingOrderIsDrawOrderAndTheTopMostTakesThePointer) {
    // Two buttons over the same spot; the later sibling is on top.
    for (UiRect* rect : {&from, &to}) {
        // Replaces the fixture's placement, so both rects cover the same 50x50 pixels in the
        // middle of the window.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = {0, 0};
        rect->localScale = {1, 1};
        rect->sizeDelta = {100, 100};
        rect->button();
    }
    const Vec2 centre{270, 480};
    EXPECT_EQ(canvas.raycast(centre), &to);
    to.setAsFirstSibling();
    EXPECT_EQ(to.siblingIndex(), 0u);
    EXPECT_EQ(canvas.raycast(centre), &from) << "a rect sent behind its siblings is covered";
    to.setAsLastSibling();
    EXPECT_EQ(canvas.raycast(centre), &to);

    // A moved rect joins its new parent on top of the parent's children.
    UiRect& holder = canvas.root().addChild("holder");
    holder.addChild("first").button();
    // The holder and its first child sit at the default place in the centre, so the moved rect
    // covers that child's button as well and has to win over it.
    from.setParent(holder, true);
    EXPECT_EQ(from.siblingIndex(), 1u);
    EXPECT_EQ(canvas.raycast(centre), &from) << "the holder is drawn after the others";
}

} // namespace
} // namespace kr
