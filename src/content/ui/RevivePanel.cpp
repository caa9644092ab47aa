/*
 * Builds the offer as a hidden panel around the screen's centre and gives the controller the
 * panel, to show or hide, and the image of the bar's fill.
 */
#include "content/ui/RevivePanel.h"

#include "content/ui/ScreenContext.h"
#include "content/ui/ScreenKit.h"
#include "platform/ui/UiRect.h"
#include "presentation/UserInterfaceController.h"

namespace kr {

UiRect& RevivePanel::build(UiRect& canvas, ScreenContext& context) {
    using K = ScreenKit;
    UiRect& panel = K::rect(canvas, "Revive", Anchoring::centre(), {0.0f, 100.0f}, {800.0f, 420.0f});
    // Takes the pointer, so a press on the open panel does not reach what lies under it.
    K::panel(panel, 56.0f, HudColors::shade).raycastTarget = true;
    panel.active = false;
    UiRect& title = K::rect(panel, "Title", Anchoring::top(), {0.0f, -50.0f}, {720.0f, 130.0f});
    K::text(title, "Keep racing?", 90.0f, HudColors::paper);
    UiRect& bar = K::rect(panel, "Bar", Anchoring::bottom(), {0.0f, 90.0f}, {640.0f, 60.0f});
    K::panel(bar, 30.0f, HudColors::muted.withAlpha(0.6f));
    // Covers the whole bar, so the offer starts out full.
    UiRect& fill = K::rect(bar, "ReviveBar", Anchoring::stretch(), {}, {});
    context.ui.revive = &panel;
    context.ui.reviveBar = &K::panel(fill, 30.0f, HudColors::gold);
    return panel;
}

} // namespace kr
