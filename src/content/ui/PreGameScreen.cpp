/*
 * Puts together the screen shown before the race and connects its controls. The builders all add
 * to one stretched rect, and later children are drawn over earlier ones, so the scrim comes first
 * and the settings panel last. One text input serves both the controller and the view that draws
 * the name, while a press on Start goes straight to the controller. The screen is left active
 * here, unlike the results.
 */
#include "content/ui/PreGameScreen.h"

#include "content/ui/LevelTitle.h"
#include "content/ui/NameFieldView.h"
#include "content/ui/ScreenContext.h"
#include "content/ui/ScreenKit.h"
#include "content/ui/SettingsPanel.h"
#include "platform/ui/UiRect.h"
#include "presentation/UserInterfaceController.h"

namespace kr {
namespace {

using K = ScreenKit;

void buildTitle(UiRect& screen, ScreenContext& context) {
    // In the top row, which the race's progress bar takes once the race is on.
    UiRect& title = K::rect(screen, "Title", Anchoring::top(), {0.0f, -50.0f}, {600.0f, 200.0f});
    K::panel(title, 60.0f, HudColors::shade);
    UiRect& level = K::rect(title, "Level", Anchoring::top(), {0.0f, -14.0f}, {560.0f, 120.0f});
    UiRect& stage = K::rect(title, "Stage", Anchoring::bottom(), {0.0f, 18.0f}, {560.0f, 56.0f});
    // The behaviour gets both labels; the words set here are only their first text.
    LevelTitle& texts = context.behaviour<LevelTitle>("LevelTitle");
    texts.level = &K::text(level, "LEVEL 1", 104.0f, HudColors::gold);
    texts.stage = &K::text(stage, "RACE 1 OF 1", 46.0f, HudColors::paper.withAlpha(0.85f));
}

void buildNameField(UiRect& screen, ScreenContext& context) {
    // Under the coin counter, above the kart: the kart stays in view while the name is typed.
    UiRect& card = K::rect(screen, "NameCard", Anchoring::top(), {0.0f, -420.0f}, {860.0f, 250.0f});
    K::panel(card, 48.0f, HudColors::shade);
    UiRect& caption = K::rect(card, "Caption", Anchoring::top(), {0.0f, -14.0f}, {780.0f, 70.0f});
    K::text(caption, "DRIVER", 44.0f, HudColors::player);

    UiRect& field = K::rect(card, "NameInput", Anchoring::bottom(), {0.0f, 28.0f}, {800.0f, 136.0f});
    // Switched on again after `panel`, which turns it off: the field has to receive the press.
    K::panel(field, 36.0f, HudColors::paper, PanelLook::Field).raycastTarget = true;
    TextInput& input = field.textInput();
    input.maxLength = context.tuning.nameMaxLength;
    context.ui.nameInput = &input;

    // Stretched over the field less 80 units of width, so the text keeps 40 clear at either side.
    UiRect& value = K::rect(field, "Value", Anchoring::stretch(), {}, {-80.0f, 0.0f});
    TextLabel& valueText = K::text(value, "", 60.0f, HudColors::ink);
    K::fitLine(valueText);
    // Has the same rect, size and alignment as the value, so the hint stands where the name will
    // appear; the view hides it on focus or once there is text.
    UiRect& hint = K::rect(field, "Hint", Anchoring::stretch(), {}, {-80.0f, 0.0f});
    K::text(hint, "Your name", 60.0f, HudColors::muted);

    NameFieldView& view = context.behaviour<NameFieldView>("NameFieldView");
    view.input = &input;
    view.value = &valueText;
    view.hint = &hint;
}

void buildStartButton(UiRect& screen, ScreenContext& context) {
    // Low and wide: under either thumb, below the kart.
    UiRect& start = K::rect(screen, "StartButton", Anchoring::bottom(), {0.0f, 110.0f}, {860.0f, 250.0f});
    K::panel(start, 70.0f, HudColors::go, PanelLook::Button).raycastTarget = true;
    UserInterfaceController* ui = &context.ui;
    // Captures the controller's pointer, since `context` does not outlive the build.
    start.button().onClick += [ui] { ui->OnStartButtonClicked(); };
    UiRect& label = K::rect(start, "Label", Anchoring::stretch(), {0.0f, 12.0f}, {});
    // The returned pair is dropped because nothing is given this label to rewrite, unlike the one
    // on Continue.
    K::shadowedText(label, "START", 120.0f, HudColors::paper);
    K::pressable(start, label, context);
}

} // namespace

UiRect& PreGameScreen::build(UiRect& canvas, ScreenContext& context) {
    UiRect& screen = K::rect(canvas, "PreGame", Anchoring::stretch(), {}, {});
    // A dark fade up from the bottom edge sets the button off from the bright track.
    UiRect& scrim = K::rect(screen, "Scrim", {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}}, {}, {0.0f, 600.0f});
    // The anchors span the full width of the bottom edge and have no height of their own, so the
    // size adds nothing across and gives 600 units upward.
    K::picture(scrim, HudArt::shared().fadeUp, HudColors::ink.withAlpha(0.6f));
    buildTitle(screen, context);
    buildNameField(screen, context);
    buildStartButton(screen, context);
    SettingsPanel::build(screen, context);
    context.ui.preGame = &screen;
    return screen;
}

} // namespace kr
