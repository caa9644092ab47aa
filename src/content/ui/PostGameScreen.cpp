/*
 * Builds the results as a tree of rects and stores pointers to the parts that change in the
 * controller. `build` adds up the heights of the card's sections and hands each builder a `top`:
 * an offset from the card's upper edge, negative going down. `buildStandings` works out its row
 * count and height again from the same tuning, so the two calculations must stay alike. The screen
 * is registered with the controller before the standings are built, because their highlight takes
 * it from there.
 */
#include "content/ui/PostGameScreen.h"

#include "content/ui/ScreenContext.h"
#include "content/ui/ScreenKit.h"
#include "content/ui/StandingsHighlight.h"
#include "content/ui/UpgradePanel.h"
#include "core/ABTestManager.h"
#include "platform/ui/UiRect.h"
#include "presentation/UITransformPulse.h"
#include "presentation/UserInterfaceController.h"

#include <array>
#include <string>

namespace kr {
namespace {

using K = ScreenKit;

// In canvas units. The sections inside are `kCardWidth - 80`, or 840, wide, which leaves a margin
// of 40 on either side.
constexpr float kCardWidth = 920.0f;
constexpr float kRowHeight = 84.0f;
constexpr float kRowGap = 10.0f;
constexpr float kUpgradeGap = 24.0f; // between the card, the upgrade panel and Continue
// Three boxes take 810 of the 840 units inside the card.
constexpr float kStatWidth = 270.0f;

// Slot 0 holds the fallback suffix, and the last digit picks the others. 22 ends in 2 and gives
// "22ND"; 12 and 112 also end in 2, but their last two digits fall in 11 to 13, so they give
// "12TH" and "112TH".
std::string placeName(int place) {
    static constexpr std::array<const char*, 4> suffixes{"TH", "ST", "ND", "RD"};
    const int last = place % 10;
    const bool teen = place % 100 >= 11 && place % 100 <= 13;
    return std::to_string(place) + suffixes[!teen && last >= 1 && last <= 3 ? last : 0];
}

Color placeColor(int place) {
    switch (place) {
    case 1:
        return HudColors::gold;
    case 2:
        return Color::fromHex(0xC9D3E6);
    case 3:
        return Color::fromHex(0xE59A5C);
    default:
        return Color::fromHex(0xE3E7F5);
    }
}

// Fills the list from first place down. At least one row is built even if the tuning says zero or
// less, and the height counts a gap after the last row too: 5 rows take 5 * 94 = 470 units.
void buildStandings(UiRect& card, ScreenContext& context, float top) {
    const int rows = std::max(context.tuning.standingsRows, 1);
    const float height = static_cast<float>(rows) * (kRowHeight + kRowGap);
    UiRect& standings =
        K::rect(card, "Rankings", Anchoring::top(), {0.0f, top}, {kCardWidth - 80.0f, height});
    context.ui.rankingsParent = &standings;
    // Emptied first, so that index i in the list is row i of this build.
    context.ui.standingsNames.clear();
    StandingsHighlight& highlight = context.behaviour<StandingsHighlight>("StandingsHighlight");
    // Reads the pointer that `build` has to set before it calls this.
    highlight.results = context.ui.postGame;
    highlight.rowColor = Color::fromHex(0xE9EDF8);
    highlight.playerColor = Color::fromHex(0xA8EEFF);
    for (int i = 0; i < rows; ++i) {
        // Row 0 sits at the top and each next one 94 units lower, so the third is at -188.
        const float y = -static_cast<float>(i) * (kRowHeight + kRowGap);
        UiRect& row = K::rect(standings, "Row" + std::to_string(i + 1), Anchoring::top(), {0.0f, y},
                              {kCardWidth - 80.0f, kRowHeight});
        // A radius of half the height gives the row round ends. The rows are pushed in the same
        // order as the name labels below.
        highlight.rows.push_back(&K::panel(row, kRowHeight * 0.5f, highlight.rowColor));
        UiRect& badge = K::rect(row, "Place", Anchoring::left(), {8.0f, 0.0f}, {150.0f, kRowHeight - 16.0f});
        K::panel(badge, (kRowHeight - 16.0f) * 0.5f, placeColor(i + 1));
        K::text(badge, placeName(i + 1), 48.0f, HudColors::ink);
        // Starts 32 units after the badge, which ends at 158, and is 620 wide, so it stops 30
        // short of the row's right end.
        UiRect& name = K::rect(row, "Name", Anchoring::left(), {190.0f, 0.0f},
                               {kCardWidth - 80.0f - 220.0f, kRowHeight});
        TextLabel& label = K::text(name, "", 52.0f, HudColors::ink, TextAlignment::Left);
        // Names vary in length, so a long one has to shrink or be cut within its row.
        K::fitLine(label);
        context.ui.standingsNames.push_back(&label);
    }
    // Shown instead of the standings when the race is lost.
    UiRect& place = K::rect(card, "PostPlace", Anchoring::top(), {0.0f, top - height * 0.5f + 70.0f},
                            {kCardWidth - 80.0f, 140.0f});
    // Its top edge is half its own height above the middle of the list, which centres it there. It
    // starts hidden because it covers the same area as the rows.
    place.active = false;
    context.ui.postPlace = &K::text(place, "Disqualified!", 104.0f, HudColors::danger);
    context.ui.postPlaceRect = &place;
}

// The two 120-unit badges take the ends of the 840-unit row. The bar between them is 560 wide,
// which leaves 20 units free on either side.
void buildLevelBar(UiRect& card, ScreenContext& context, float top) {
    UiRect& row = K::rect(card, "LevelProgress", Anchoring::top(), {0.0f, top}, {kCardWidth - 80.0f, 120.0f});
    UiRect& current = K::rect(row, "CurrentLevel", Anchoring::left(), {}, {120.0f, 120.0f});
    K::panel(current, 60.0f, HudColors::go);
    context.ui.currentLevel = &K::text(current, "1", 64.0f, HudColors::paper);
    UiRect& next = K::rect(row, "NextLevel", Anchoring::right(), {}, {120.0f, 120.0f});
    K::panel(next, 60.0f, HudColors::muted);
    context.ui.nextLevel = &K::text(next, "2", 64.0f, HudColors::paper);
    UiRect& bar = K::rect(row, "Bar", Anchoring::centre(), {}, {kCardWidth - 80.0f - 280.0f, 44.0f});
    K::panel(bar, 22.0f, Color::fromHex(0xD5DAEA));
    // Laid out over the whole bar. The controller gets the fill's image, not its rect.
    UiRect& fill = K::rect(bar, "Fill", Anchoring::stretch(), {}, {});
    context.ui.levelProgress = &K::panel(fill, 22.0f, HudColors::go);
}

// A picture, a number and what it counts, side by side.
UiRect& stat(UiRect& parent, const std::string& name, TexturePtr icon, const std::string& caption,
             std::vector<TextLabel*>& counters) {
    // The position is left at zero here; `buildStats` sets it once it knows how many boxes are
    // shown.
    UiRect& box = K::rect(parent, name, Anchoring::top(), {}, {kStatWidth, 150.0f});
    UiRect& picture = K::rect(box, "Icon", Anchoring::left(), {0.0f, 0.0f}, {90.0f, 90.0f});
    K::picture(picture, std::move(icon));
    UiRect& value =
        K::rect(box, "Value", Anchoring::topLeft(), {104.0f, -6.0f}, {kStatWidth - 104.0f, 90.0f});
    // Replaces the whole list, so the counter has this one text and no shadow copy to keep in
    // step.
    counters = {&K::shrinking(K::text(value, "0", 72.0f, HudColors::ink, TextAlignment::Left))};
    UiRect& label =
        K::rect(box, "Caption", Anchoring::topLeft(), {104.0f, -94.0f}, {kStatWidth - 104.0f, 50.0f});
    K::text(label, caption, 34.0f, HudColors::muted, TextAlignment::Left);
    return box;
}

// Builds all three boxes whatever the cohort, so each counter list in the controller gets its
// label, then spreads only the active ones across the card.
void buildStats(UiRect& card, ScreenContext& context, float top) {
    UserInterfaceController& ui = context.ui;
    HudArt& art = HudArt::shared();
    UiRect& won = stat(card, "CoinsWon", art.coin, "COINS WON", ui.postCoinCount);
    UiRect& total = stat(card, "CoinTotal", art.coin, "TOTAL", ui.postCoinCountTotal);
    UiRect& knockOuts = stat(card, "KnockOuts", art.knockout, "KNOCK-OUTS", ui.postKillCount);
    // Only the no-start-screen cohort fills the total; elsewhere it would show a stale zero.
    const ABTestManager* ab = ABTestManager::Instance();
    // Without a manager the total stays hidden as well.
    total.active = ab != nullptr && ab->ABNoStartScreen();
    std::vector<UiRect*> shown;
    for (UiRect* box : {&won, &total, &knockOuts}) {
        if (box->active) {
            shown.push_back(box);
        }
    }
    const float step = (kCardWidth - 80.0f) / static_cast<float>(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        // The middle of the box's equal share of the width, measured from the card's centre line.
        // Three boxes have a step of 280 and land at -280, 0 and 280; two have a step of 420 and
        // land at -210 and 210.
        const float centre = -(kCardWidth - 80.0f) * 0.5f + step * (static_cast<float>(i) + 0.5f);
        shown[i]->anchoredPosition = {centre, top};
    }
}

void buildContinue(UiRect& screen, ScreenContext& context) {
    UiRect& button = K::rect(screen, "ContinueButton", Anchoring::bottom(), {0.0f, 80.0f}, {860.0f, 190.0f});
    // `panel` leaves the image deaf to the pointer, so a button has to switch the raycast on
    // itself.
    K::panel(button, 70.0f, HudColors::go, PanelLook::Button).raycastTarget = true;
    button.active = false; // the results show it
    // The click handler keeps the controller's pointer and not `context`, which is a local of the
    // HUD's build and is gone by the time of a click.
    UserInterfaceController* ui = &context.ui;
    button.button().onClick += [ui] { ui->OnContinueButtonClicked(); };
    UiRect& label = K::rect(button, "Label", Anchoring::stretch(), {0.0f, 12.0f}, {});
    const ScreenKit::Shadowed text = K::shadowedText(label, "Continue", 110.0f, HudColors::paper);
    K::pressable(button, label, context);
    // The results switch the pulse on with the button.
    UITransformPulse& pulse = context.behaviour<UITransformPulse>("ContinuePulse");
    // The pulse targets the whole button, while the press effect above targets only its label.
    pulse.target = &button;
    pulse.speed = context.tuning.continuePulseSpeed;
    pulse.amplitude = context.tuning.continuePulseAmplitude;
    pulse.setEnabled(false);
    context.ui.postGameContinuePulse = Ref<Component>(&pulse);
    context.ui.postGameContinue = &button;
    // Both copies are handed over, since a new text has to be written to the face and the shadow
    // alike.
    context.ui.postGameContinueText = {&text.face, &text.shadow};
}

} // namespace

UiRect& PostGameScreen::build(UiRect& canvas, ScreenContext& context) {
    UiRect& screen = K::rect(canvas, "PostGame", Anchoring::stretch(), {}, {});
    screen.active = false;
    context.ui.postGame = &screen;
    // The race goes on behind the results; a dim veil takes every press, so none steers.
    UiRect& veil = K::rect(screen, "Veil", Anchoring::stretch(), {}, {});
    // The veil is the screen's first child, so the card and the buttons added later lie over it.
    K::picture(veil, nullptr, HudColors::ink.withAlpha(0.45f)).raycastTarget = true;

    // The same clamp as in `buildStandings`; if only one of them changes, the card no longer fits
    // its list.
    const int rows = std::max(context.tuning.standingsRows, 1);
    const float standingsHeight = static_cast<float>(rows) * (kRowHeight + kRowGap);
    // From the top: margin, standings, gap, level bar, gap, stats, margin. The fixed parts come to
    // 420, so 5 rows make a card 890 high.
    const float cardHeight = 40.0f + standingsHeight + 30.0f + 120.0f + 40.0f + 150.0f + 40.0f;
    const float cardY = 167.0f;
    UiRect& card = K::rect(screen, "Card", Anchoring::centre(), {0.0f, cardY}, {kCardWidth, cardHeight});
    K::panel(card, 56.0f, HudColors::paper);
    // Over the card, not under the screen's top: on a tall phone the two stay together.
    UiRect& headline = K::rect(screen, "Headline", Anchoring::centre(),
                               {0.0f, cardY + cardHeight * 0.5f + 140.0f}, {1000.0f, 200.0f});
    // The headline is 200 high and centred 140 above the card's top edge, so 40 units stay free
    // between them.
    const ScreenKit::Shadowed title = K::shadowedText(headline, "Finish!", 170.0f, HudColors::gold);
    context.ui.finishText = {&title.face, &title.shadow};
    // The offsets repeat the terms of `cardHeight` in the same order. With 5 rows the sections
    // start at -40, -540 and -700, and the stats end at -850, 40 above the card's lower edge.
    buildStandings(card, context, -40.0f);
    buildLevelBar(card, context, -40.0f - standingsHeight - 30.0f);
    buildStats(card, context, -40.0f - standingsHeight - 30.0f - 120.0f - 40.0f);
    buildContinue(screen, context);
    // Measured from the screen's centre: with 5 rows the card ends at 167 - 445 = -278, so the
    // value passed is -302.
    UpgradePanel::build(screen, context, cardY - cardHeight * 0.5f - kUpgradeGap);
    return screen;
}

} // namespace kr
