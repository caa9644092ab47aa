#pragma once

#include "platform/math/Color.h"

namespace kr {

class SceneObject;

// The colours of one kart and its driver.
struct KartLook {
    Color body = Color::fromHex(0xE8412C);   // chassis and side pods
    Color accent = Color::fromHex(0xFFD23F); // nose stripe, spoiler, glider trim
    Color suit = Color::fromHex(0x2B59C3);   // driver
    Color helmet = Color::fromHex(0xF7F7F7);
    bool rimHighlight = false; // the player's kart gets a rim light so it reads against the track

    // The player's look, and a distinct look per opponent index (wrapping round a palette).
    static KartLook player();
    static KartLook opponent(int index);
};

// A kart about 1.5 wide and 2.5 long with its wheels standing on y = 0 at the node: chassis, nose,
// side pods, spoiler, four wheels and a seated driver. Built under `visualsRoot` (the node that
// carries the kart's heading and tilt).
void buildKartModel(SceneObject& visualsRoot, const KartLook& look);
// Glider wings and their struts, centred on `gliderRoot` (shown while the kart glides).
void buildGliderModel(SceneObject& gliderRoot, const KartLook& look);

} // namespace kr
