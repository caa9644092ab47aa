// The drivers' plates on the start grid of the real game, as the player sees it from the seat.
#include "app/GameApp.h"
#include "carts/ActorTag.h"
#include "carts/ActorTagPlates.h"
#include "carts/Cart.h"
#include "opponents/OpponentCartController.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiCanvasHost.h"
#include "race/CartManager.h"
#include "support/FreshLaunch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kr::test {
namespace {

bool overlap(const UiScreenRect& a, const UiScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(DriverTagPlatesTest, EveryOpponentAheadOnTheGridShowsItsOwnReadablePlateAroundTheCountdown) {
    // Declared before the app, so it is destroyed after it.
    FreshLaunch launch{"kartrace-plates-"};
    AppOptions options;
    options.headless = true;
    options.autostart = true;
    GameApp app(options);
    std::string error;
    ASSERT_TRUE(app.start(error)) << error;
    Engine& engine = app.engine();
    // Looks the digit up again on each call instead of keeping a pointer across frames, and treats
    // an empty label as not showing.
    const auto countdownShowing = [&] {
        const UiRect* digit = UiCanvasHost::rectNamed(engine.scene(), "CountdownText");
        return digit != nullptr && digit->activeInHierarchy() && !digit->findLabel()->text.empty();
    };
    // Gives up after 600 frames, ten seconds of game time, so a countdown that never comes fails
    // below instead of hanging.
    for (int i = 0; i < 60 * 10 && !countdownShowing(); ++i) {
        app.runFrame(1.0 / 60.0);
    }
    ASSERT_TRUE(countdownShowing());
    // The camera settles behind the player's kart while the countdown's first digit shows.
    for (int i = 0; i < 90; ++i) {
        app.runFrame(1.0 / 60.0);
    }
    // Checked again after the 90 frames (1.5 seconds), because the plates are measured against
    // this digit.
    ASSERT_TRUE(countdownShowing());

    const ActorTagPlates* plates = engine.scene().findObjectOfType<ActorTagPlates>();
    const CartManager* roster = CartManager::Instance();
    const Camera* camera = Camera::main();
    const UiCanvasHost* host = UiCanvasHost::inScene(engine.scene());
    ASSERT_NE(plates, nullptr);
    ASSERT_NE(roster, nullptr);
    ASSERT_NE(camera, nullptr);
    const float scale = host->canvas().scaleFactor();
    const UiRect& digit = *UiCanvasHost::rectNamed(engine.scene(), "CountdownText");
    // The core reaches 0.2 of the font size to each side of the centre and 0.3 up and down. A font
    // size of 100 at scale 2 gives half sizes of 40 and 60, a box of 80 by 120 pixels.
    const Vec2 core = Vec2(0.2f, 0.3f) * (digit.findLabel()->fontSize * scale);
    const UiScreenRect digitCore{digit.screenRect().center() - core, digit.screenRect().center() + core};

    ASSERT_EQ(plates->plates().size(), roster->opponentCarts.size());
    int ahead = 0;
    for (const Ref<OpponentCartController>& opponent : roster->opponentCarts) {
        const ActorTag* tag = opponent->cart->actorTag->getComponent<ActorTag>();
        const float depth = camera->worldToScreenPoint(tag->node().position()).z;
        SCOPED_TRACE(tag->actorName);
        EXPECT_FALSE(tag->label.empty());
        const ActorTagLayout::Plate* plate = nullptr;
        const UiRect* name = nullptr;
        const auto& names = host->canvas().root().find("DriverTags")->find("Names")->children();
        // Name i belongs to plate i, so the label text leads to the plate. This needs labels that
        // differ between opponents.
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i]->findLabel()->text == tag->label) {
                plate = &plates->plates()[i];
                name = names[i].get();
            }
        }
        ASSERT_NE(plate, nullptr);
        // A driver at or behind the near plane has no place on the screen, so the plate must be
        // hidden and does not count as ahead.
        if (depth <= camera->nearClip()) {
            EXPECT_FALSE(plate->shown);
            continue;
        }
        ++ahead;
        EXPECT_TRUE(plate->shown);
        EXPECT_TRUE(name->activeInHierarchy());
        // The height limits are in canvas units, hence the scale; 1e-3 leaves room for float
        // rounding.
        EXPECT_GE(plate->textHeight, ActorTagPlates::kMinTextHeight * scale - 1e-3f);
        EXPECT_LE(plate->textHeight, ActorTagPlates::kMaxTextHeight * scale + 1e-3f);
        EXPECT_FALSE(overlap(plate->card, digitCore));
        for (const ActorTagLayout::Plate& other : plates->plates()) {
            if (&other != plate && other.shown) {
                EXPECT_FALSE(overlap(plate->card, other.card));
            }
        }
    }
    EXPECT_GE(ahead, 3); // the player starts behind most of the field
}

} // namespace
} // namespace kr::test
