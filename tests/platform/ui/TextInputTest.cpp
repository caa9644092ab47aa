#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiCanvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace kr {
namespace {

TEST(TextInputTest, EditsRespectCharactersAndTheMaxLengthAndEachOneIsReported) {
    struct Case {
        const char* typed;
        std::size_t maxLength;
        const char* value;
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"Kim", 0, "Kim", {"K", "Ki", "Kim"}},
        // A backspace takes a whole character, however many bytes it is.
        {"a\xC3\xA9\b", 0, "a", {"a", "a\xC3\xA9", "a"}},
        {"\xF0\x9F\x8F\x81\b", 0, "", {"\xF0\x9F\x8F\x81", ""}},
        // Clearing is an edit; a backspace on an empty field is not.
        {"x\b\b", 0, "", {"x", ""}},
        // Full: further characters are dropped, a backspace makes room again.
        {"abc\xC3\xA9z", 4, "abc\xC3\xA9", {"a", "ab", "abc", "abc\xC3\xA9"}},
        {"abcd\bz", 4, "abcz", {"a", "ab", "abc", "abcd", "abc", "abcz"}},
        // A skin tone joins the waving hand before it: one character, so it fits a full field, and
        // one backspace takes the hand and its tone together.
        {"ab\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD",
         3,
         "ab\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD",
         {"a", "ab", "ab\xF0\x9F\x91\x8B", "ab\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD"}},
        {"a\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD\b",
         0,
         "a",
         {"a", "a\xF0\x9F\x91\x8B", "a\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD", "a"}},
    };
    for (const Case& c : cases) {
        TextInput field;
        field.maxLength = c.maxLength;
        std::vector<std::string> notices;
        field.onValueChanged += [&notices](const std::string& value) { notices.push_back(value); };
        field.type(c.typed); // not focused: ignored
        EXPECT_EQ(field.value(), "");
        field.setFocused(true);
        field.type(c.typed);
        EXPECT_EQ(field.value(), c.value) << c.typed;
        EXPECT_EQ(notices, c.notices) << c.typed;
    }
}

TEST(TextInputTest, SetValueCutsToTheMaxLengthAndReportsOnlyAChange) {
    TextInput field;
    field.maxLength = 3;
    int notices = 0;
    field.onValueChanged += [&notices](const std::string&) { ++notices; };
    field.setValue("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(field.value(), "\xC3\xA9\xC3\xA9\xC3\xA9");
    field.setValue("\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(notices, 1);
    field.setValue("");
    EXPECT_EQ(notices, 2);
    // Never half a character: the accent stays with its letter.
    field.setValue("abe\xCC\x81z");
    EXPECT_EQ(field.value(), "abe\xCC\x81");
}

TEST(TextInputTest, APressOnTheFieldFocusesItAndThePressElsewhereTakesTheFocusAway) {
    UiCanvas canvas;
    canvas.setWindowSize(1080, 1920);
    UiRect& rect = canvas.root().addChild("name");
    rect.sizeDelta = {600, 120};
    TextInput& field = rect.textInput();
    InputState state;
    state.screenWidth = 1080;
    state.screenHeight = 1920;
    const auto frame = [&](Vec2 at, bool held, const char* typed) {
        state.clearEdges();
        state.pointer.pressed = held && !state.pointer.held;
        state.pointer.released = !held && state.pointer.held;
        state.pointer.held = held;
        state.pointer.position = at;
        state.typedText = typed;
        canvas.routePointer(state);
    };
    frame({540, 960}, false, "no");
    EXPECT_EQ(field.value(), "");
    frame({540, 960}, true, "");
    EXPECT_TRUE(state.pointer.consumedByUi);
    frame({540, 960}, false, "Jo");
    EXPECT_TRUE(field.focused());
    frame({100, 100}, true, "");
    frame({100, 100}, false, "e");
    EXPECT_FALSE(field.focused());
    EXPECT_EQ(field.value(), "Jo");

    // Through the input service a frame's typing lands once, though the service routes again at
    // the end of the frame.
    Engine engine;
    Input& input = Input::of(engine);
    canvas.attach(input);
    state.clearEdges();
    state.pointer = {{540, 960}, true, false, true}; // a tap on the field and a key in one frame
    state.typedText = "e";
    input.setState(state);
    input.onEndOfFrame();
    EXPECT_EQ(field.value(), "Joe");
}

} // namespace
} // namespace kr
