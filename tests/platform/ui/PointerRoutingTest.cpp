#include "platform/input/Input.h"
#include "platform/input/InputSource.h"
#include "platform/input/InputState.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kr {
namespace {

// Two overlapping buttons under a panel that can cover them. Everything at scale 1 (1080x1920).
class PointerRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.screenWidth = 1080;
        state.screenHeight = 1920;
        lower = &makeButton(canvas.root(), "lower", {0, 0}, {400, 200});
        upper = &makeButton(canvas.root(), "upper", {150, 0}, {400, 200}); // overlaps lower's right part
        panel = &canvas.root().addChild("panel");
        panel->sizeDelta = {1080, 600};
        panel->image();
        panel->group().blocksRaycasts = false; // closed popup: let everything through
        onPanel = &makeButton(*panel, "onPanel", {-300, 0}, {200, 200});
    }

    UiRect& makeButton(UiRect& parent, const std::string& name, Vec2 offset, Vec2 size) {
        UiRect& rect = parent.addChild(name);
        rect.anchoredPosition = offset;
        rect.sizeDelta = size;
        UiButton& button = rect.button();
        button.onClick += [this, name] { log += name + ".click "; };
        button.onPointerDown += [this, name] { log += name + ".down "; };
        button.onPointerUp += [this, name] { log += name + ".up "; };
        button.onPointerEnter += [this, name] { log += name + ".enter "; };
        button.onPointerExit += [this, name] { log += name + ".exit "; };
        return rect;
    }

    // One frame of the pointer at (x, y) offset from the screen centre.
    void frame(float x, float y, bool held) {
        state.clearEdges();
        state.pointer.pressed = held && !state.pointer.held;
        state.pointer.released = !held && state.pointer.held;
        state.pointer.held = held;
        state.pointer.position = {540.0f + x, 960.0f + y};
        state.pointer.consumedByUi = false; // every frame's input arrives fresh
        canvas.routePointer(state);
    }
    std::string tap(float x, float y) {
        log.clear();
        frame(x, y, true);
        frame(x, y, false);
        return log;
    }

    UiCanvas canvas;
    InputState state;
    UiRect* lower = nullptr;
    UiRect* upper = nullptr;
    UiRect* panel = nullptr;
    UiRect* onPanel = nullptr;
    std::string log;
};

TEST_F(PointerRoutingTest, TheTopMostButtonUnderThePointerTakesTheTap) {
    EXPECT_EQ(tap(-150, 0), "lower.enter lower.down lower.up lower.click ");
    EXPECT_EQ(tap(100, 0), "lower.exit upper.enter upper.down upper.up upper.click ");
    upper->active = false;
    EXPECT_EQ(tap(100, 0), "upper.exit lower.enter lower.down lower.up lower.click ");
    upper->active = true;
    upper->button().interactable = false; // a disabled button still covers what is under it
    EXPECT_EQ(tap(100, 0), "lower.exit ");
    EXPECT_EQ(tap(1000, 0), "");
}

TEST_F(PointerRoutingTest, AGroupThatBlocksInputShieldsTheButtonsUnderIt) {
    EXPECT_EQ(tap(-150, 0), "lower.enter lower.down lower.up lower.click ");
    panel->group().blocksRaycasts = true;
    panel->group().interactable = false; // opening: covers the screen, its own buttons not yet live
    EXPECT_EQ(tap(-150, 0), "lower.exit ");
    EXPECT_EQ(tap(-300, 0), "");
    panel->group().interactable = true;
    EXPECT_EQ(tap(-300, 0), "onPanel.enter onPanel.down onPanel.up onPanel.click ");
    panel->active = false;
    EXPECT_EQ(tap(-150, 0), "onPanel.exit lower.enter lower.down lower.up lower.click ");
}

TEST_F(PointerRoutingTest, AClickNeedsTheReleaseOverTheButtonThePressBeganOn) {
    log.clear();
    frame(-150, 0, true);
    frame(400, 0, true); // dragged off to empty screen
    frame(400, 0, false);
    EXPECT_EQ(log, "lower.enter lower.down lower.exit lower.up ");
    log.clear();
    frame(-150, 0, true);
    frame(100, 0, true); // onto the other button
    frame(100, 0, false);
    EXPECT_EQ(log, "lower.enter lower.down lower.exit upper.enter lower.up ");
}

TEST_F(PointerRoutingTest, APressThatBeganOnTheUiIsConsumedUntilItEnds) {
    frame(-150, 0, true);
    EXPECT_TRUE(state.pointer.consumedByUi);
    frame(400, 300, true); // dragging away keeps it the UI's
    EXPECT_TRUE(state.pointer.consumedByUi);
    frame(400, 300, false);
    EXPECT_TRUE(state.pointer.consumedByUi) << "the release belongs to the press";
    frame(400, 300, true); // a fresh press on empty screen is the game's
    EXPECT_FALSE(state.pointer.consumedByUi);
    frame(-150, 0, true); // and stays so when it slides over a button
    EXPECT_FALSE(state.pointer.consumedByUi);
    frame(-150, 0, false);
    EXPECT_FALSE(state.pointer.consumedByUi);
    // A panel image takes the press even where it has no button.
    panel->group().blocksRaycasts = true;
    frame(450, 0, true);
    EXPECT_TRUE(state.pointer.consumedByUi);
}

TEST_F(PointerRoutingTest, ARectRemovedWhileHoveredPressedOrFocusedIsForgottenWithoutNotices) {
    log.clear();
    frame(100, 0, true); // pressing the upper button
    upper->destroy();
    EXPECT_EQ(canvas.root().find("upper"), nullptr);
    frame(100, 0, true);
    EXPECT_TRUE(state.pointer.consumedByUi) << "the finger stays the UI's until it lifts";
    frame(100, 0, false);
    EXPECT_EQ(log, "upper.enter upper.down lower.enter ")
        << "the removed button hears no exit and no up; the press it had is nobody's click";

    UiRect& field = canvas.root().addChild("field");
    field.anchoredPosition = {0, 600};
    TextInput& input = field.textInput();
    tap(0, 600);
    ASSERT_TRUE(input.focused());
    field.destroy();
    EXPECT_FALSE(input.focused());
}

TEST_F(PointerRoutingTest, AHandlerMayRemoveItsOwnRectAndItsParents) {
    UiRect& popup = canvas.root().addChild("popup");
    popup.sizeDelta = {1080, 1920};
    UiRect& close = makeButton(popup, "close", {-150, 0}, {200, 200});
    close.button().onPointerUp += [&popup] { popup.destroy(); };
    EXPECT_EQ(tap(-150, 0), "close.enter close.down close.up ") << "no click from a rect that is gone";
    EXPECT_EQ(canvas.destroyedAwaitingRelease(), 0u) << "freed once the routing is over";
    EXPECT_EQ(tap(-150, 0), "lower.enter lower.down lower.up lower.click ");

    // Removed from its own click: the click's other listeners still run, on memory still held.
    lower->button().onClick += [this] { lower->destroy(); };
    lower->button().onClick += [this] { log += "after "; };
    EXPECT_EQ(tap(-150, 0), "lower.down lower.up lower.click after ");
    EXPECT_EQ(tap(-150, 0), "") << "nothing left under the pointer";

    canvas.root().destroyChildren();
    EXPECT_TRUE(canvas.root().children().empty());
    EXPECT_EQ(tap(100, 0), "");
}

// Plays a tap on the lower button over two frames, then nothing.
class TapSource : public InputSource {
public:
    void fill(InputState& state) override {
        state.pointer.position = {540.0f - 150.0f, 960.0f};
        state.pointer.held = frame_ == 0;
        state.pointer.pressed = frame_ == 0;
        state.pointer.released = frame_ == 1;
        ++frame_;
    }

private:
    int frame_ = 0;
};

TEST_F(PointerRoutingTest, AnAttachedCanvasRoutesEveryFrameTheInputServiceReceives) {
    Engine engine;
    Input& input = Input::of(engine);
    canvas.attach(input);
    // The window's way: the whole state each frame.
    state.pointer = {{540.0f + 100.0f, 960.0f}, true, false, true};
    input.setState(state);
    EXPECT_TRUE(input.state().pointer.consumedByUi);
    EXPECT_EQ(log, "upper.enter upper.down ");
    state.pointer = {{540.0f + 100.0f, 960.0f}, false, true, false};
    input.setState(state);
    EXPECT_EQ(log, "upper.enter upper.down upper.up upper.click ");
    // A headless run's way: a source asked at the end of every frame.
    log.clear();
    input.setSource(std::make_shared<TapSource>());
    EXPECT_EQ(log, "upper.exit lower.enter lower.down ");
    input.onEndOfFrame();
    EXPECT_EQ(log, "upper.exit lower.enter lower.down lower.up lower.click ");
}

} // namespace
} // namespace kr
