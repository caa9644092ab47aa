#include "content/ui/HintPanels.h"

#include "content/ui/ScreenContext.h"
#include "content/ui/ScreenKit.h"
#include "platform/ui/UiRect.h"
#include "presentation/Button3D.h"
#include "presentation/Tutorial.h"
#include "presentation/UserInterfaceController.h"

namespace kr {
namespace {

using K = ScreenKit;

// The pointing hand, swaying side to side over the spot where the finger should go.
UiRect& hand(UiRect& parent, Vec2 position, Vec2 size, ScreenContext& context) {
    UiRect& rect = K::rect(parent, "Hand", Anchoring::centre(), position, size);
    K::picture(rect, HudArt::shared().hand);
    Tutorial& sway = context.behaviour<Tutorial>(parent.name + "Hand");
    sway.rect = &rect;
    sway.position = context.tuning.handSway;
    sway.amplitude = context.tuning.handSwayAmplitude;
    sway.speed = context.tuning.handSwaySpeed;
    return rect;
}

UiRect& caption(UiRect& parent, const std::string& name, Vec2 position, Vec2 size, const std::string& words,
                float fontSize) {
    UiRect& rect = K::rect(parent, name, Anchoring::centre(), position, size);
    K::panel(rect, size.y * 0.5f, HudColors::shade);
    K::text(rect, words, fontSize, HudColors::paper);
    return rect;
}

// In the strip under the kart, which is at its biggest while the countdown runs: the caption at the
// bottom edge and the hand swaying over it, both in the lowest tenth of the screen.
void buildSteeringHint(UiRect& screen, ScreenContext& context) {
    UiRect& panel = K::rect(screen, "ControlsTutorial", {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}},
                            {0.0f, 10.0f}, {0.0f, 180.0f});
    panel.active = false;
    UiRect& words = K::rect(panel, "Caption", Anchoring::bottom(), {0.0f, 0.0f}, {520.0f, 78.0f});
    K::panel(words, 39.0f, HudColors::shade);
    K::text(words, "Drag to steer", 48.0f, HudColors::paper);
    hand(panel, {0.0f, 34.0f}, {88.0f, 110.0f}, context);
    context.ui.controlsTutorial = &panel;
}

void buildRammingHint(UiRect& screen, ScreenContext& context) {
    // Under the top HUD and above the kart, which must stay in sight: the player has just rammed with it.
    UiRect& panel = K::rect(screen, "KillTutorial", Anchoring::top(), {0.0f, -440.0f}, {900.0f, 580.0f});
    K::panel(panel, 60.0f, HudColors::paper).raycastTarget = true; // a press on the card does not steer
    panel.active = false;
    UiRect& title = K::rect(panel, "Title", Anchoring::top(), {0.0f, -34.0f}, {820.0f, 110.0f});
    K::text(title, "Ram them!", 92.0f, HudColors::danger);
    UiRect& line1 = K::rect(panel, "Line1", Anchoring::top(), {0.0f, -150.0f}, {820.0f, 64.0f});
    K::text(line1, "Steer into an opponent's side", 48.0f, HudColors::ink);
    UiRect& line2 = K::rect(panel, "Line2", Anchoring::top(), {0.0f, -212.0f}, {820.0f, 64.0f});
    K::text(line2, "to knock it out and win coins", 48.0f, HudColors::ink);
    UiRect& star = K::rect(panel, "Star", Anchoring::centre(), {-160.0f, -30.0f}, {100.0f, 100.0f});
    K::picture(star, HudArt::shared().knockout);
    UiRect& coin = K::rect(panel, "Coin", Anchoring::centre(), {160.0f, -30.0f}, {92.0f, 92.0f});
    K::picture(coin, HudArt::shared().coin);

    UiRect& dismiss =
        K::rect(panel, "KillTutorialDismiss", Anchoring::bottom(), {0.0f, 36.0f}, {560.0f, 140.0f});
    K::panel(dismiss, 50.0f, HudColors::go, PanelLook::Button).raycastTarget = true;
    UiRect& label = K::rect(dismiss, "Label", Anchoring::stretch(), {0.0f, 8.0f}, {});
    K::shadowedText(label, "Got it!", 72.0f, HudColors::paper);
    ScreenKit::pressable(dismiss, label, context);
    UserInterfaceController* ui = &context.ui;
    dismiss.button().onClick += [ui] { ui->ToggleKillTutorial(false); };
    context.ui.tutorialKillPanel = &panel;
}

void buildGlidingHint(UiRect& screen, ScreenContext& context) {
    UiRect& panel = K::rect(screen, "GlideTutorial", {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}},
                            {0.0f, 200.0f}, {0.0f, 520.0f});
    panel.active = false;
    caption(panel, "Caption", {0.0f, 200.0f}, {820.0f, 110.0f}, "Hold to glide", 68.0f);
    caption(panel, "Detail", {0.0f, 80.0f}, {820.0f, 90.0f}, "Land on the biggest multiplier", 42.0f);
    hand(panel, {0.0f, -110.0f}, {160.0f, 200.0f}, context);
    context.ui.tutorialGlidingPanel = &panel;
}

} // namespace

void HintPanels::build(UiRect& inGame, ScreenContext& context) {
    buildSteeringHint(inGame, context);
    buildGlidingHint(inGame, context);
    buildRammingHint(inGame, context);
}

} // namespace kr
