#pragma once

namespace kr {

class UiRect;
struct ScreenContext;

// The settings on the pre-game screen: a gear in the top-left corner that opens a small card with
// the sound and vibration switches and the entry that shows the ramming hint again.
class SettingsPanel {
public:
    static void build(UiRect& screen, ScreenContext& context);
};

} // namespace kr
