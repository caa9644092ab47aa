#include "content/ui/InGameScreen.h"

#include "content/ui/HintPanels.h"
#include "content/ui/ScreenContext.h"
#include "content/ui/ScreenKit.h"
#include "content/ui/TopHud.h"
#include "platform/ui/UiRect.h"
#include "presentation/UserInterfaceController.h"

namespace kr {
namespace {

using K = ScreenKit;

void buildCountdown(UiRect& screen, ScreenContext& context) {
    UiRect& countdown = K::rect(screen, "Countdown", Anchoring::centre(), {0.0f, 260.0f}, {520.0f, 520.0f});
    K::picture(countdown, HudArt::shared().glow, HudColors::ink.withAlpha(0.55f));
    countdown.active = false;
    UiRect& digit = K::rect(countdown, "CountdownText", Anchoring::stretch(), {}, {});
    context.ui.countdown = &countdown;
    context.ui.countdownText = &K::text(digit, "2", 250.0f, HudColors::gold);
}

void buildPowerup(UiRect& screen, ScreenContext& context) {
    UiRect& powerup = K::rect(screen, "Powerup", Anchoring::top(), {0.0f, -470.0f}, {230.0f, 230.0f});
    K::panel(powerup, 56.0f, HudColors::paper);
    powerup.active = false;
    UiRect& icon = K::rect(powerup, "PowerupIcon", Anchoring::centre(), {}, {170.0f, 170.0f});
    context.ui.powerup = &powerup;
    context.ui.powerupIcon = &K::picture(icon, nullptr);
}

void buildLaneSwitch(UiRect& screen, ScreenContext& context) {
    UiRect& lanes = K::rect(screen, "LaneSwitch", {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}}, {0.0f, 120.0f},
                            {0.0f, 180.0f});
    lanes.active = false;
    UiRect& left = K::rect(lanes, "LaneTurnLeft", Anchoring::left(), {50.0f, 0.0f}, {128.0f, 160.0f});
    UiRect& right = K::rect(lanes, "LaneTurnRight", Anchoring::right(), {-50.0f, 0.0f}, {128.0f, 160.0f});
    context.ui.laneSwitch = &lanes;
    context.ui.laneTurnLeft = &K::picture(left, HudArt::shared().chevronLeft, HudColors::gold);
    context.ui.laneTurnRight = &K::picture(right, HudArt::shared().chevronRight, HudColors::gold);
}

// Floats over the player's kart so it is never taken for an opponent's; the knock-out counter
// rides on it. The HUD puts its pivot, the tip of the pointer, above the kart every frame.
void buildKartTag(UiRect& screen, ScreenContext& context) {
    // Authored large: the HUD shrinks it with the camera's distance, to about half at the race's.
    // One row, low over the kart, so it hides as little as it can of the road ahead.
    UiRect& tag = K::rect(screen, "Kills", Anchoring::centre(), {0.0f, -200.0f}, {560.0f, 200.0f});
    tag.pivot = {0.5f, 0.0f};
    UiRect& pointer = K::rect(tag, "Pointer", Anchoring::bottom(), {0.0f, 0.0f}, {100.0f, 74.0f});
    K::picture(pointer, HudArt::shared().pointerDown, HudColors::player);
    UiRect& you = K::rect(tag, "You", Anchoring::bottom(), {0.0f, 68.0f}, {260.0f, 124.0f});
    K::panel(you, 62.0f, HudColors::player);
    K::text(you, "YOU", 88.0f, HudColors::ink);

    UiRect& counter = K::rect(you, "KillCounter", Anchoring::right(), {166.0f, 0.0f}, {130.0f, 100.0f});
    K::panel(counter, 50.0f, HudColors::shade);
    UiRect& star = K::rect(counter, "Star", Anchoring::left(), {-26.0f, 0.0f}, {92.0f, 92.0f});
    K::picture(star, HudArt::shared().knockout);
    UiRect& count = K::rect(counter, "KillCount", Anchoring::right(), {-8.0f, 0.0f}, {96.0f, 100.0f});
    context.ui.killCount = {&K::shrinking(K::text(count, "x0", 64.0f, HudColors::paper))};
    context.ui.kills = &tag;
}

// The air coins of the finish glide, and where the landing multiplier pops up under them.
void buildFlyingCoins(UiRect& screen, ScreenContext& context) {
    UserInterfaceController& ui = context.ui;
    UiRect& panel = K::rect(screen, "FlyingCoins", Anchoring::top(), {0.0f, -470.0f}, {380.0f, 140.0f});
    K::panel(panel, 70.0f, HudColors::shade);
    panel.active = false;
    UiRect& coin = K::rect(panel, "FlyingCoin", Anchoring::left(), {16.0f, 0.0f}, {112.0f, 112.0f});
    K::picture(coin, HudArt::shared().coin);
    UiRect& count = K::rect(panel, "FlyingCoinCount", Anchoring::right(), {-24.0f, 0.0f}, {230.0f, 120.0f});
    const ScreenKit::Shadowed text =
        K::shadowedText(count, "+0", 84.0f, HudColors::gold, TextAlignment::Right);
    ui.flyingCoinPanel = &panel;
    ui.flyingCoin = &coin;
    ui.flyingCoins = {&K::shrinking(text.face), &K::shrinking(text.shadow)};
    ui.flyingCoinMultiplierTarget =
        &K::rect(screen, "FlyingCoinMultiplierTarget", Anchoring::top(), {0.0f, -780.0f}, {20.0f, 20.0f});
    ui.ABflyingCoinMultiplierTarget =
        &K::rect(screen, "ABFlyingCoinMultiplierTarget", Anchoring::centre(), {0.0f, 200.0f}, {20.0f, 20.0f});
}

} // namespace

UiRect& InGameScreen::build(UiRect& canvas, ScreenContext& context) {
    UiRect& screen = K::rect(canvas, "InGame", Anchoring::stretch(), {}, {});
    context.ui.inGame = &screen;
    buildKartTag(screen, context);
    TopHud::build(screen, context);
    buildLaneSwitch(screen, context);
    buildPowerup(screen, context);
    buildFlyingCoins(screen, context);
    buildCountdown(screen, context);
    HintPanels::build(screen, context);
    // Last, so popups and coins fly over everything else on the race screen.
    context.ui.popupParent = &K::rect(screen, "Popups", Anchoring::stretch(), {}, {});
    return screen;
}

} // namespace kr
