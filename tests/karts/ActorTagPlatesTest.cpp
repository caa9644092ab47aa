#include "carts/ActorTagPlates.h"
#include "carts/ActorTag.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderFrame.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiBatcher.h"
#include "platform/ui/UiCanvasHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kr::test {
namespace {

bool overlap(const UiScreenRect& a, const UiScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// A camera at the origin looking down +Z on a 540 by 960 screen, the race's canvas, and tags placed
// by hand where their karts would hold them.
class ActorTagPlatesTest : public ::testing::Test {
protected:
    ActorTagPlatesTest() {
        Camera& camera = engine.scene().createObject("Camera").addComponent<Camera>();
        camera.setPixelSize(540, 960);
        canvas = &engine.scene().createObject("Canvas").addComponent<UiCanvasHost>().canvas();
        canvas->root().addChild("Screen"); // a HUD screen the plates must draw under
        flag = std::make_shared<Texture>(Image(16, 11, Color(0.2f, 0.4f, 0.9f)));
    }

    ActorTag& tagAt(const std::string& label, const Vec3& at, bool withFlag = true) {
        SceneObject& object = engine.scene().createObject("ActorTag");
        ActorTag& tag = object.addComponent<ActorTag>();
        tag.plate = true;
        tag.label = label;
        tag.flag = withFlag ? flag : nullptr;
        object.node().setPosition(at);
        plates().add(tag);
        return tag;
    }
    ActorTagPlates& plates() { return ActorTagPlates::of(engine.scene()); }
    UiRect& rectOf(const char* group, size_t index) {
        return *canvas->root().find("DriverTags")->find(group)->children()[index];
    }

    Engine engine;
    UiCanvas* canvas = nullptr;
    TexturePtr flag;
};

TEST_F(ActorTagPlatesTest, VisibleTagsGetPlatesUnderTheHudAndHiddenOnesNone) {
    tagAt("Dario Dash", {-0.3f, 0.0f, 12.0f});
    tagAt("Olu Overdrive", {0.3f, 0.0f, 12.2f}, false); // abreast of Dario
    tagAt("Behind", {0.0f, 0.0f, -8.0f});
    ActorTag& hidden = tagAt("Hidden", {0.0f, 1.0f, 20.0f});
    hidden.object().setActive(false); // how a kart that left the race hides its tag
    ActorTag& off = tagAt("Switched off", {0.0f, 2.0f, 20.0f});
    off.ToggleDisplays(false);
    plates().onAfterFrame();

    EXPECT_EQ(canvas->root().children()[0]->name, "DriverTags");
    const bool shown[] = {true, true, false, false, false};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rectOf("Cards", i).active, shown[i]) << i;
        EXPECT_EQ(rectOf("Names", i).active, shown[i]) << i;
        EXPECT_FALSE(rectOf("Cards", i).findImage()->raycastTarget) << i; // fingers on a plate still steer
    }
    EXPECT_EQ(rectOf("Names", 0).findLabel()->text, "Dario Dash");
    EXPECT_EQ(rectOf("Names", 1).findLabel()->text, "Olu Overdrive");
    EXPECT_TRUE(rectOf("Flags", 0).active);
    EXPECT_EQ(rectOf("Flags", 0).findImage()->texture, flag);
    EXPECT_FALSE(rectOf("Flags", 1).active); // no blank card where a missing flag would be
    EXPECT_FALSE(overlap(rectOf("Cards", 0).screenRect(), rectOf("Cards", 1).screenRect()));
    // The name sits inside its card, the flag beside it.
    const UiScreenRect card = rectOf("Cards", 0).screenRect();
    const UiScreenRect name = rectOf("Names", 0).screenRect();
    const UiScreenRect flagRect = rectOf("Flags", 0).screenRect();
    EXPECT_TRUE(card.contains(name.min) && card.contains(name.max));
    EXPECT_TRUE(card.contains(flagRect.min) && card.contains(flagRect.max));
    EXPECT_LE(flagRect.max.x, name.min.x);

    // A kart coming back shows its plate again.
    hidden.object().setActive(true);
    plates().onAfterFrame();
    EXPECT_TRUE(rectOf("Cards", 3).active);

    // A kart gone from the race takes its plate along, not leaving it standing where it last was.
    const UiScreenRect dario = rectOf("Cards", 0).screenRect();
    engine.scene().findObject("ActorTag")->destroy();
    engine.runFrame(1.0 / 60.0);
    plates().onAfterFrame();
    ASSERT_EQ(canvas->root().find("DriverTags")->find("Names")->children().size(), 4u);
    EXPECT_EQ(rectOf("Names", 0).findLabel()->text, "Olu Overdrive");
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(rectOf("Cards", i).screenRect().min, dario.min) << i;
    }
}

TEST_F(ActorTagPlatesTest, EveryCardDrawsInOneGoAndEveryNameInAnother) {
    for (int i = 0; i < 4; ++i) {
        tagAt("Driver " + std::to_string(i), {-3.0f + 2.0f * static_cast<float>(i), 0.0f, 15.0f}, false);
    }
    plates().onAfterFrame();
    RenderFrame frame;
    UiBatcher::append(*canvas, frame);
    ASSERT_EQ(frame.overlay.size(), 2u);
    EXPECT_EQ(frame.overlay[0].count, 4u * 6u); // the cards, plain quads from the UI's atlas
    EXPECT_NE(frame.overlay[1].texture, nullptr); // the glyphs, from the font's atlas
    EXPECT_NE(frame.overlay[1].texture, frame.overlay[0].texture);
}

TEST_F(ActorTagPlatesTest, PlatesKeepClearOfTheCountdownWhileItShows) {
    UiRect& countdown = canvas->root().addChild("CountdownText");
    countdown.sizeDelta = {520.0f, 520.0f};
    countdown.anchoredPosition = {0.0f, 260.0f};
    TextLabel& digit = countdown.label();
    digit.text = "3";
    digit.fontSize = 250.0f;
    const UiScreenRect around = countdown.screenRect();
    // A kart right under the digit, far enough for a small plate.
    const Vec3 under = engine.scene().findObjectOfType<Camera>()->screenToWorldPoint(
        {around.center().x, around.center().y - 20.0f, 25.0f});
    tagAt("Dario Dash", under);
    plates().onAfterFrame();
    const UiScreenRect card = rectOf("Cards", 0).screenRect();
    // Wherever the font puts its strokes, a "3" this large covers the middle of its line.
    const Vec2 core = Vec2(0.25f, 0.35f) * (digit.fontSize * canvas->scaleFactor());
    const UiScreenRect digitInk{around.center() - core, around.center() + core};
    EXPECT_FALSE(overlap(card, digitInk));

    countdown.active = false; // the race has started: the plate goes back over its kart
    plates().onAfterFrame();
    EXPECT_TRUE(overlap(rectOf("Cards", 0).screenRect(), digitInk));
}

} // namespace
} // namespace kr::test
