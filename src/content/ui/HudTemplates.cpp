/*
 * Turns tuning values into recipes for race UI: each template pairs a name with a function that
 * builds a rect under the given parent, dresses it, and adds to the owner the component that
 * animates it. Making a template builds no UI yet. The tuning is copied into the function at that
 * moment, so later changes to it reach no template until fill runs again.
 */
#include "content/ui/HudTemplates.h"

#include "content/ui/HudTuning.h"
#include "content/ui/ScreenKit.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"
#include "presentation/CoinPickup.h"
#include "presentation/UIPopup.h"
#include "presentation/UserInterfaceController.h"

namespace kr {
namespace {

using K = ScreenKit;

// The HUD writes the reward into the first text of a popup: popups carry exactly one, and no shadow.
UiTemplate killCoinPopup(const HudTuning& tuning) {
    return {"KillCoinPopup", [scale = tuning.killPopupScale](UiRect& parent, SceneObject& owner) -> UiRect& {
                UiRect& root = K::rect(parent, "KillCoinPopup", Anchoring::centre(), {}, {300.0f, 120.0f});
                // The radius is half the 120-unit height, so the panel's ends are half circles.
                K::panel(root, 60.0f, HudColors::shade);
                // The coin takes 12 to 108 of the 300 units and the text 110 to 280, so widening
                // either one makes them overlap.
                UiRect& icon = K::rect(root, "Coin", Anchoring::left(), {12.0f, 0.0f}, {96.0f, 96.0f});
                K::picture(icon, HudArt::shared().coin);
                UiRect& text = K::rect(root, "Reward", Anchoring::right(), {-20.0f, 0.0f}, {170.0f, 110.0f});
                K::shrinking(K::text(text, "+0", 70.0f, HudColors::gold));
                UIPopup& popup = owner.addComponent<UIPopup>();
                popup.rect = &root;
                popup.scale = scale;
                return root;
            }};
}

UiTemplate landingRewardPopup(const HudTuning& tuning) {
    return {
        "LandingRewardPopup",
        [scale = tuning.landingPopupScale](UiRect& parent, SceneObject& owner) -> UiRect& {
            UiRect& root = K::rect(parent, "LandingRewardPopup", Anchoring::centre(), {}, {400.0f, 230.0f});
            K::panel(root, 80.0f, HudColors::shade);
            UiRect& text = K::rect(root, "Multiplier", Anchoring::stretch(), {}, {});
            K::text(text, "x1", 170.0f, HudColors::gold);
            UIPopup& popup = owner.addComponent<UIPopup>();
            popup.rect = &root;
            popup.scale = scale;
            return root;
        }};
}

// Serves both kinds of coin, which differ only in flight and size. The name is kept as a bare
// pointer, so it must outlive the template, as the string literals passed in fill do.
UiTemplate coin(const char* name, const CoinFlightTuning& flight, float size) {
    return {name, [name, flight, size](UiRect& parent, SceneObject& owner) -> UiRect& {
                UiRect& root = K::rect(parent, name, Anchoring::centre(), {}, {size, size});
                K::picture(root, HudArt::shared().coin);
                CoinPickup& pickup = owner.addComponent<CoinPickup>();
                pickup.rect = &root;
                pickup.duration = flight.durationSeconds;
                pickup.velocity = flight.velocity;
                pickup.scale = flight.scale;
                pickup.spreadVelocity = flight.spreadVelocity;
                pickup.spread = flight.spread;
                // The tuning constructor leaves this at its default of 0 for both coins.
                pickup.verticalOffset = flight.verticalOffset;
                pickup.delay = flight.delaySeconds;
                return root;
            }};
}

} // namespace

void HudTemplates::fill(UserInterfaceController& ui, const HudTuning& tuning) {
    ui.killCoinPopup = killCoinPopup(tuning);
    ui.landingRewardPopup = landingRewardPopup(tuning);
    ui.coinPickupTemplate = coin("CoinPickup", tuning.coinPickup, 84.0f);
    ui.coinBurstPickupTemplate = coin("CoinBurstPickup", tuning.coinBurst, 96.0f);
}

} // namespace kr
