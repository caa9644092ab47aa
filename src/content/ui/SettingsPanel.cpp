/*
 * Builds the gear button and the settings card, and wires both to the settings controller. The
 * card holds three rows made by the same helper: a pressable button with a face that carries the
 * icon and the words. Presses go to the controller through the buttons' click handlers, and the
 * controller is given pointers to the card and to the on and off icons. Nothing here reads the
 * current settings or sets which icon is visible.
 */
#include "content/ui/SettingsPanel.h"

#include "content/ui/HudArt.h"
#include "content/ui/ScreenContext.h"
#include "content/ui/ScreenKit.h"
#include "content/ui/SettingsArt.h"
#include "platform/ui/UiRect.h"
#include "presentation/SettingsInterfaceController.h"

#include <functional>

namespace kr {
namespace {

using K = ScreenKit;

constexpr Vec2 kRowSize{560.0f, 120.0f};
constexpr float kRowGap = 18.0f;

// One row of the card: a light button with an icon on the left and its words beside it.
UiRect& row(UiRect& card, const char* name, int index, const char* words, ScreenContext& context,
            std::function<void()> onClick) {
    // Offsets run down from the card's top: rows 0, 1 and 2 start at -18, -156 and -294. The last
    // ends at -414, which leaves one gap of 18 above the bottom of the 432 high card.
    const float y = -kRowGap - static_cast<float>(index) * (kRowSize.y + kRowGap);
    UiRect& button = K::rect(card, name, Anchoring::top(), {0.0f, y}, kRowSize);
    K::panel(button, 36.0f, HudColors::paper, PanelLook::Button).raycastTarget = true;
    button.button().onClick += std::move(onClick);
    UiRect& face = K::rect(button, "Face", Anchoring::stretch(), {}, {});
    // The words take 390 units ending 24 from the right, so they start at 146 of 560, clear of the
    // icon that ends at 126.
    UiRect& label = K::rect(face, "Label", Anchoring::right(), {-24.0f, 4.0f}, {390.0f, 90.0f});
    K::shrinking(K::text(label, words, 52.0f, HudColors::ink, TextAlignment::Left));
    K::pressable(button, face, context);
    return face;
}

// The icon place of a row, left of its words.
UiRect& iconSlot(UiRect& face) {
    return K::rect(face, "Icon", Anchoring::left(), {30.0f, 4.0f}, {96.0f, 96.0f});
}

UiRect& icon(UiRect& slot, const char* name, TexturePtr texture, Color color) {
    UiRect& rect = K::rect(slot, name, Anchoring::stretch(), {}, {});
    K::picture(rect, std::move(texture), color);
    return rect;
}

} // namespace

void SettingsPanel::build(UiRect& screen, ScreenContext& context) {
    const SettingsArt& art = SettingsArt::shared();
    SettingsInterfaceController& settings = context.behaviour<SettingsInterfaceController>("Settings");
    // The click handlers run long after this function has returned, so they copy this pointer. The
    // controller has to live as long as the buttons do.
    SettingsInterfaceController* controller = &settings;

    // Clear of the coin counter on the right and of the title in the middle.
    UiRect& gear =
        K::rect(screen, "SettingsButton", Anchoring::topLeft(), {40.0f, -200.0f}, {130.0f, 130.0f});
    K::panel(gear, 40.0f, HudColors::shade, PanelLook::Button).raycastTarget = true;
    gear.button().onClick += [controller] { controller->ToggleSettings(); };
    UiRect& gearFace = K::rect(gear, "Face", Anchoring::stretch(), {}, {});
    UiRect& gearIcon = K::rect(gearFace, "Gear", Anchoring::centre(), {0.0f, 4.0f}, {88.0f, 88.0f});
    K::picture(gearIcon, art.gear, HudColors::paper);
    K::pressable(gear, gearFace, context);

    // The card hangs under the gear, over the name field: opaque, and it takes the presses it covers.
    const float cardHeight = 3.0f * kRowSize.y + 4.0f * kRowGap;
    // The gear spans 200 to 330 units below the screen's top, so starting at 350 leaves 20 between
    // them.
    UiRect& card = K::rect(screen, "SettingsContent", Anchoring::topLeft(), {40.0f, -350.0f},
                           {kRowSize.x + 2.0f * kRowGap, cardHeight});
    K::panel(card, 48.0f, HudColors::ink).raycastTarget = true;
    settings.settingsContent = &card;

    UiRect& sound =
        row(card, "SoundSwitch", 0, "SOUND", context, [controller] { controller->ToggleSound(); });
    UiRect& soundIcon = iconSlot(sound);
    // Both icons stretch over the same slot, one on top of the other. The controller receives the
    // two rects separately so that they can be switched.
    settings.soundOn = &icon(soundIcon, "SoundOn", art.soundOn, HudColors::go);
    settings.soundOff = &icon(soundIcon, "SoundOff", art.soundOff, HudColors::muted);

    UiRect& haptics =
        row(card, "HapticsSwitch", 1, "VIBRATION", context, [controller] { controller->ToggleHaptics(); });
    UiRect& hapticsIcon = iconSlot(haptics);
    settings.hapticsOn = &icon(hapticsIcon, "HapticsOn", art.hapticsOn, HudColors::go);
    settings.hapticsOff = &icon(hapticsIcon, "HapticsOff", art.hapticsOff, HudColors::muted);

    UiRect& hint = row(card, "KillTutorial", 2, "RAMMING HINT", context,
                       [controller] { controller->ToggleKillTutorial(true); });
    // This row starts something rather than switching a state, so it has a single icon and the
    // controller gets no pointer to it.
    icon(iconSlot(hint), "Hand", HudArt::shared().hand, Color::white());
}

} // namespace kr
