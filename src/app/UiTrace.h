#pragma once

#include "platform/math/Vec2.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace kr {

class GameApp;
class UiCanvas;

// For scripts and tests that press the game's UI from outside (xdotool under Xvfb): a line
//   "ui: <name> at <x> <y>"   when a watched rect comes into view or moves, and
//   "ui: <name> hidden"       when it goes,
// where x, y is the rect's centre in window coordinates: origin top-left, y down, in the window's
// own units (not drawable pixels), the way desktop pointer tools count. A button is in view only
// while it can be pressed. Watched are the buttons that scripts press and the screens they wait for.
class UiTrace {
public:
    // Converts drawable pixels (origin bottom-left) to window coordinates.
    struct WindowMapping {
        Vec2 drawableSize{540.0f, 960.0f};
        Vec2 windowSize{540.0f, 960.0f};
    };

    static const std::vector<std::string>& watchedNames();
    // The game's canvases, the top one first: the pause screen's, then the loaded scene's (if any).
    static std::vector<const UiCanvas*> canvasesOf(GameApp& app);

    // After every frame, held ones included. Canvases may be null; the first that has a rect of a
    // watched name speaks for it.
    void afterFrame(std::ostream& out, const std::vector<const UiCanvas*>& canvases,
                    const WindowMapping& mapping);

private:
    struct Seen {
        bool shown = false;
        int x = 0;
        int y = 0;
    };
    std::map<std::string, Seen> seen_;
};

} // namespace kr
