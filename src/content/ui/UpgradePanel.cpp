/*
 * Builds the upgrade panel: tabs and coin balance in the upper strip, the values and the purchase
 * button below. The build functions create the rects and hand pointers to the upgrade controller,
 * which owns the texts' later content and the tints. Choosing a tab lifts its shadow and activates
 * its upgrade component. The order in build() matters: tabs come before their group, and the
 * balance joins counter lists that the race HUD sets up by assignment, so that HUD has to be built
 * first.
 */
#include "content/ui/UpgradePanel.h"

#include "content/ui/ScreenContext.h"
#include "content/ui/ScreenKit.h"
#include "content/ui/SdfPainter.h"
#include "core/GameState.h"
#include "platform/ui/UiRect.h"
#include "presentation/TabButton.h"
#include "presentation/TabGroup.h"
#include "presentation/UIUpgrade.h"
#include "presentation/UpgradeInterfaceController.h"
#include "presentation/UserInterfaceController.h"
#include "progression/UserProgression.h"

#include <array>
#include <string>

namespace kr {
namespace {

using K = ScreenKit;

constexpr float kWidth = 920.0f;
constexpr float kMargin = 24.0f;
constexpr float kTabWidth = 250.0f;
constexpr float kTabHeight = 124.0f; // its face, the part that takes the press, is thumb-high
// The body starts below the tab strip: 24 + 124 + 16 = 164 units under the panel's top.
constexpr float kBodyTop = kMargin + kTabHeight + 16.0f;
constexpr float kBodyHeight = 176.0f;
constexpr float kButtonWidth = 320.0f;
constexpr float kLip = 12.0f; // how far a face stands over its darker lip

// A selector's colours: the lip (its parent's picture) and the face (its own). The panel tints its
// button with both and the next value's pill with the face.
struct TabLook {
    UpgradeType type;
    const char* caption;
    Color lip;
    Color face;
};

// build() picks the tabs by index, 0 for Speed and 1 for Coins, so reordering these entries swaps
// their places and their order of creation.
constexpr std::array<TabLook, 2> kTabs{{
    {UpgradeType::Speed, "SPEED", Color::fromHex(0xC2381B), Color::fromHex(0xFF6B3D)},
    {UpgradeType::Coins, "COINS", Color::fromHex(0xB06A00), Color::fromHex(0xFFB21E)},
}};

TexturePtr bolt() {
    // Painted on the first call and shared afterwards, so rebuilding the panel does not draw the
    // bolt again.
    static const TexturePtr picture = [] {
        using P = SdfPainter;
        Image image = P::canvas(112, 128, HudColors::ink);
        // Two triangles, both clockwise on the screen, overlap between y 56 and 72. Their min is a
        // single bolt, so the outline runs around the whole and not across the middle.
        const std::array<Vec2, 3> upper{{{76, 6}, {60, 72}, {22, 72}}};
        const std::array<Vec2, 3> lower{{{52, 56}, {90, 56}, {38, 122}}};
        auto shape = [&](Vec2 p) { return std::min(P::polygon(p, upper, 3.0f), P::polygon(p, lower, 3.0f)); };
        P::outlined(image, shape, Color::white(), HudColors::ink, 6.0f);
        auto texture = std::make_shared<Texture>(std::move(image), TextureFilter::Linear, TextureWrap::Clamp);
        texture->setMipmaps(false);
        return texture;
    }();
    return picture;
}

// A rect with a lip of one colour and a face of another standing `kLip` over it; returns the face.
UiRect& liftedFace(UiRect& rect, float radius, Color lip, Color face, UiImage** lipImage,
                   UiImage** faceImage) {
    // The lip is the picture of the outer rect and the face is a child, so the face is drawn over
    // it.
    UiImage& under = K::panel(rect, radius, lip);
    // Stretched, but 12 units shorter and moved up by 6: the top edges meet and the lip shows
    // along the bottom. A tab 124 high gets a face of 112. With the shift missing, 6 units of lip
    // would show above and below.
    UiRect& top = K::rect(rect, "Face", Anchoring::stretch(), {0.0f, kLip * 0.5f}, {0.0f, -kLip});
    UiImage& over = K::panel(top, radius, face);
    if (lipImage != nullptr) {
        *lipImage = &under;
    }
    if (faceImage != nullptr) {
        *faceImage = &over;
    }
    return top;
}

TabButton& buildTab(UiRect& panel, ScreenContext& context, const TabLook& look, float x) {
    const std::string name = std::string(ToString(look.type));
    UiRect& tab = K::rect(panel, name + "Tab", Anchoring::topLeft(), {x, -kMargin}, {kTabWidth, kTabHeight});
    // Receives the face's image, because liftedFace() returns its rect and the press target is set
    // on the image.
    UiImage* face = nullptr;
    UiRect& selector = liftedFace(tab, 34.0f, look.lip, look.face, nullptr, &face);
    // The face loses its generic name so that it matches the behaviour created below, for example
    // "SpeedUpgrade".
    selector.name = name + "Upgrade";
    face->raycastTarget = true;
    selector.button();
    UiRect& icon = K::rect(selector, "Icon", Anchoring::left(), {18.0f, 0.0f}, {64.0f, 64.0f});
    K::picture(icon, look.type == UpgradeType::Speed ? bolt() : HudArt::shared().coin);
    UiRect& caption =
        K::rect(selector, "Caption", Anchoring::right(), {-16.0f, 0.0f}, {kTabWidth - 110.0f, 80.0f});
    K::shrinking(K::text(caption, look.caption, 46.0f, HudColors::ink));
    // A tab sits in shadow until it is chosen.
    UiRect& dim = K::rect(selector, "Dim", Anchoring::stretch(), {}, {});
    K::panel(dim, 34.0f, HudColors::ink.withAlpha(0.45f));

    TabButton& button = context.behaviour<TabButton>(selector.name);
    button.rect = &selector;
    UIUpgrade& upgrade = button.object().addComponent<UIUpgrade>();
    upgrade.upgradeType = look.type;
    upgrade.rect = &selector;
    UiRect* shade = &dim;
    // `shade` is copied, and the reference capture binds to the component itself rather than to a
    // local of this function. Both stay valid after the return for as long as the rect and the
    // component exist.
    button.onTabSelected += [shade, &upgrade] {
        shade->active = false;
        upgrade.SetUpgradeActive();
    };
    button.onTabDeselected += [shade] { shade->active = true; };
    return button;
}

void buildBalance(UiRect& panel, ScreenContext& context) {
    // Centred on the tabs' height: the pill runs from 36 to 136 below the panel's top and a tab
    // from 24 to 148, so both have their middle at 86. The tabs end at 540 across and the pill
    // begins at 566.
    UiRect& pill =
        K::rect(panel, "Balance", Anchoring::topRight(), {-kMargin, -kMargin - 12.0f}, {330.0f, 100.0f});
    K::panel(pill, 50.0f, HudColors::ink);
    UiRect& icon = K::rect(pill, "CoinIcon", Anchoring::left(), {12.0f, 0.0f}, {76.0f, 76.0f});
    K::picture(icon, HudArt::shared().coin);
    UiRect& count = K::rect(pill, "BalanceCount", Anchoring::right(), {-24.0f, 0.0f}, {210.0f, 90.0f});
    // One of the HUD's coin counters: a purchase rewrites it with the others.
    context.ui.coinCount.push_back(
        &K::shrinking(K::text(count, "$0", 60.0f, HudColors::gold, TextAlignment::Right)));
    // Pushed together with its label, so that label and rect keep the same index in the two lists.
    context.ui.coinCountRects.push_back(&count);
}

void buildValues(UiRect& panel, UpgradeInterfaceController& controller) {
    // The column starts at 32 and its title ends at 552, which keeps it clear of the purchase
    // button that begins at 576.
    const float left = kMargin + 8.0f;
    UiRect& info = K::rect(panel, "UpgradeInfo", Anchoring::topLeft(), {left, -kBodyTop}, {520.0f, 56.0f});
    controller.upgradeInfo = &K::shrinking(K::text(info, "", 44.0f, HudColors::muted, TextAlignment::Left));
    const float rowTop = kBodyTop + 60.0f;
    UiRect& current =
        K::rect(panel, "UpgradeCurrent", Anchoring::topLeft(), {left, -rowTop}, {200.0f, 110.0f});
    controller.upgradeCurrent =
        &K::shrinking(K::text(current, "", 64.0f, HudColors::ink, TextAlignment::Left));
    UiRect& arrow =
        K::rect(panel, "Arrow", Anchoring::topLeft(), {left + 206.0f, -rowTop - 25.0f}, {48.0f, 60.0f});
    K::picture(arrow, HudArt::shared().chevronRight, HudColors::muted);
    UiRect& next =
        K::rect(panel, "UpgradeNext", Anchoring::topLeft(), {left + 266.0f, -rowTop}, {250.0f, 110.0f});
    // The colour is left at its default here, because the selected tab decides it.
    controller.nextUpgradeBackground = &K::panel(next, 40.0f, Color());
    // Twelve units narrower on each side, so that shrinking text stays off the pill's rounded
    // ends.
    UiRect& nextText = K::rect(next, "Value", Anchoring::stretch(), {}, {-24.0f, 0.0f});
    controller.upgradeNext = &K::shrinking(K::text(nextText, "", 64.0f, HudColors::ink));
}

// A caption over the coin and the price. The coin variant takes the press; the video variant,
// which nothing grants yet, greys the button out and says why.
void buildButton(UiRect& panel, ScreenContext& context, UpgradeInterfaceController& controller) {
    UiRect& button = K::rect(panel, "UpgradeButton", Anchoring::topRight(), {-kMargin, -kBodyTop},
                             {kButtonWidth, kBodyHeight});
    // The order is fixed: element 0 is the lip and element 1 the face, as the controller tints
    // them with the two colours of the tab.
    UiRect& face = liftedFace(button, 44.0f, Color(), Color(), &controller.upgradeButton[0],
                              &controller.upgradeButton[1]);
    // Makes one state of the button. Both states fill the same face, so one of them has to be
    // inactive; the video state starts that way below. The lambda refers to the local `face` and
    // is not kept beyond this function.
    const auto variant = [&face](const std::string& name, const std::string& caption) -> UiRect& {
        UiRect& rect = K::rect(face, name, Anchoring::stretch(), {}, {});
        UiRect& words =
            K::rect(rect, "Caption", Anchoring::top(), {0.0f, -12.0f}, {kButtonWidth - 40.0f, 48.0f});
        K::shrinking(K::text(words, caption, 38.0f, HudColors::ink));
        UiRect& coin = K::rect(rect, "Coin", Anchoring::left(), {26.0f, -24.0f}, {72.0f, 72.0f});
        K::picture(coin, HudArt::shared().coin);
        return rect;
    };
    UiRect& video = variant("UpgradeWithVideo", "NEED MORE");
    // The grey sheet is the variant's own picture, translucent at 0.85 so that the tint beneath
    // shows through a little. As it is no raycast target, it does not take presses itself.
    K::panel(video, 44.0f, Color::fromHex(0x9AA0B8, 0.85f)).raycastTarget = false;
    video.active = false;
    UiRect& coins = variant("UpgradeWithCoins", "UPGRADE");
    controller.upgradeWithCurrency = &coins;
    controller.upgradeWithRewardedVideo = &video;
    // The press belongs to the coin variant rather than to the face, so it goes away when that
    // variant is inactive.
    controller.upgradeButtonClickable = &coins.button();
    K::pressable(coins, face, context);
    // The price hangs from the face and not from a variant, so it stays in view whichever of the
    // two is active.
    UiRect& cost = K::rect(face, "UpgradeCost", Anchoring::right(), {-22.0f, -24.0f}, {190.0f, 90.0f});
    controller.upgradeCost = &K::shrinking(K::text(cost, "", 68.0f, HudColors::ink, TextAlignment::Right));
}

} // namespace

float UpgradePanel::height() {
    // 164 + 176 + 24 = 364 units.
    return kBodyTop + kBodyHeight + kMargin;
}

UiRect& UpgradePanel::build(UiRect& screen, ScreenContext& context, float top) {
    UiRect& panel = K::rect(screen, "UpgradePanel", Anchoring::top(), {}, {kWidth, height()});
    // The anchor moves from the screen's top edge to its centre, while the pivot stays on the
    // panel's own top edge. With `top` at -200 the panel therefore spans -200 to -564. The
    // position has to be set after the anchors, since it is measured from them.
    panel.anchorMin = panel.anchorMax = {0.5f, 0.5f};
    panel.anchoredPosition = {0.0f, top};
    K::panel(panel, 48.0f, HudColors::paper);

    UpgradeInterfaceController& controller = context.behaviour<UpgradeInterfaceController>("UpgradePanel");
    if (const GameState* game = context.scene.findObjectOfType<GameState>()) {
        // The cast yields null when the game's progression is of another type, and with no game
        // state in the scene the controller's pointer is not touched at all.
        controller.userProgression = std::dynamic_pointer_cast<UserProgression>(game->userProgression);
    }
    controller.upgrades = &panel;
    context.ui.m_UpgradeInterfaceController.push_back(&controller);
    buildBalance(panel, context);
    buildValues(panel, controller);
    buildButton(panel, context, controller);

    // The tabs begin before their group, which selects the last to begin: Speed, the upgrade the
    // HUD starts with, though it is drawn first.
    TabButton& coinsTab = buildTab(panel, context, kTabs[1], kMargin + kTabWidth + 16.0f);
    TabButton& speedTab = buildTab(panel, context, kTabs[0], kMargin);
    TabGroup& group = context.behaviour<TabGroup>("UpgradeTabs");
    // The tabs exist before the group does, so the links can be set no earlier than here.
    coinsTab.tabGroup = &group;
    speedTab.tabGroup = &group;
    return panel;
}

} // namespace kr
