#pragma once

namespace kr {

struct HudTuning;
class UserInterfaceController;

// The pieces of UI the HUD makes during the race: the knock-out's coin popup, the landing
// multiplier popup, and the coins that fly into a counter or burst out of a point.
class HudTemplates {
public:
    static void fill(UserInterfaceController& ui, const HudTuning& tuning);
};

} // namespace kr
