/*
 * Builds the strip along the top of the race screen and stores its moving parts in the user
 * interface controller. One full-width holder carries the progress bar, the position badge and the
 * coin counter, each laid out by its own function. The texts and positions set here are starting
 * values. The controller keeps pointers to the rects and labels, so they must outlive its use of
 * them.
 */
#include "content/ui/TopHud.h"

#include "content/ui/ScreenContext.h"
#include "content/ui/ScreenKit.h"
#include "platform/ui/UiRect.h"
#include "presentation/UserInterfaceController.h"

namespace kr {
namespace {

using K = ScreenKit;

// Clear of the status bar and the camera cut-out of a tall phone.
constexpr float kTopMargin = 60.0f;
constexpr float kBarWidth = 720.0f;
constexpr float kBarHeight = 34.0f;

void buildProgressBar(UiRect& hud, ScreenContext& context) {
    UserInterfaceController& ui = context.ui;
    // Room above the bar for the crown, which rises to 95 units over the player's marker.
    UiRect& group =
        K::rect(hud, "TrackProgress", Anchoring::top(), {0.0f, 0.0f}, {kBarWidth + 120.0f, 170.0f});
    ui.trackProgressRect = &group;
    ui.trackProgress = &group.group();
    ui.trackProgress->alpha = 0.0f; // faded in when the race starts
    ui.trackProgress->blocksRaycasts = false;

    // The bar's middle lies 47 units over the group's bottom, 30 plus half of 34. The crown is
    // centred 60.7 above that and is 66 tall, so it tops out near 141 of the group's 170.
    UiRect& bar = K::rect(group, "Bar", Anchoring::bottom(), {0.0f, 30.0f}, {kBarWidth, kBarHeight});
    K::panel(bar, kBarHeight * 0.5f, HudColors::shade);
    // The fill's rect spans the bar, so the markers' arithmetic can take the bar's width from its parent.
    UiRect& fill = K::rect(bar, "Progress", Anchoring::stretch(), {}, {});
    ui.progress = &fill;
    // The corner radius is half the bar's height, which rounds the ends fully. The fill starts
    // empty.
    K::panel(fill, kBarHeight * 0.5f, HudColors::player).fillAmount = 0.0f;

    UiRect& flag = K::rect(bar, "FinishFlag", Anchoring::right(), {40.0f, 0.0f}, {52.0f, 52.0f});
    K::picture(flag, HudArt::shared().checker);

    // A rect of no size at the bar's left end, 360 units from its middle. The crown is centred
    // over this point, so moving the point along the bar carries the crown without any correction
    // for its width.
    UiRect& leader =
        K::rect(bar, "LeaderIndicator", Anchoring::centre(), {-kBarWidth * 0.5f, 0.0f}, {0.0f, 0.0f});
    UiRect& crown = K::rect(leader, "Crown", Anchoring::centre(), {0.0f, 60.7f}, {76.0f, 66.0f});
    K::picture(crown, HudArt::shared().crown);
    ui.leaderIndicator = &leader;

    UiRect& player =
        K::rect(bar, "PlayerIndicator", Anchoring::centre(), {-kBarWidth * 0.5f, 0.0f}, {0.0f, 0.0f});
    UiRect& marker = K::rect(player, "Marker", Anchoring::centre(), {0.0f, 34.0f}, {76.0f, 76.0f});
    K::picture(marker, HudArt::shared().playerMarker);
    ui.playerIndicator = &player;
}

void buildPosition(UiRect& hud, ScreenContext& context) {
    UiRect& badge = K::rect(hud, "PlayerPosition", Anchoring::topLeft(), {40.0f, -190.0f}, {290.0f, 150.0f});
    K::panel(badge, 40.0f, HudColors::shade);
    // The inline tag sets the ordinal ending at 70 beside a number at 120.
    context.ui.playerPosition = &K::text(badge, "1<size=70> ST</size>", 120.0f, HudColors::paper);
    context.ui.playerPositionRect = &badge;
}

void buildCoins(UiRect& hud, ScreenContext& context) {
    UserInterfaceController& ui = context.ui;
    UiRect& coins = K::rect(hud, "Coins", Anchoring::topRight(), {-40.0f, -200.0f}, {330.0f, 120.0f});
    K::panel(coins, 60.0f, HudColors::shade);
    ui.coins = &coins;
    UiRect& icon = K::rect(coins, "CoinIcon", Anchoring::left(), {14.0f, 0.0f}, {96.0f, 96.0f});
    K::picture(icon, HudArt::shared().coin);
    UiRect& count = K::rect(coins, "CoinCount", Anchoring::right(), {-22.0f, 0.0f}, {190.0f, 100.0f});
    // Assigning replaces whatever the two lists held. A screen that appends a coin counter of its
    // own must therefore be built after this one, or its entry is lost.
    ui.coinCount = {&K::shrinking(K::text(count, "$0", 68.0f, HudColors::gold, TextAlignment::Right))};
    ui.coinCountRects = {&count};
}

} // namespace

void TopHud::build(UiRect& inGame, ScreenContext& context) {
    // Anchored to both top corners, so a width of 0 means as wide as the parent, while 360 is a
    // real height. The pivot at the top centre makes the offset push the strip down by the margin.
    UiRect& hud = K::rect(inGame, "TopHud", {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}}, {0.0f, -kTopMargin},
                          {0.0f, 360.0f});
    buildProgressBar(hud, context);
    buildPosition(hud, context);
    buildCoins(hud, context);
}

} // namespace kr
