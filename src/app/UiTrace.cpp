/*
 * Once a frame, each watched name is looked up in the canvases, its centre converted to whole
 * window units, and the result compared with what the last call stored in seen_. Only differences
 * are printed, so a still screen adds no lines.
 */
#include "app/UiTrace.h"

#include "app/GameApp.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiCanvasHost.h"

#include <cmath>

namespace kr {
namespace {

bool inView(const UiRect& rect) {
    if (!rect.activeInHierarchy() || rect.groupAlpha() <= 0.0f) {
        return false;
    }
    // A rect without a button, such as a screen, passes on visibility alone.
    const UiButton* button = rect.findButton();
    return button == nullptr ||
           (button->interactable && rect.interactableInHierarchy() && rect.blocksRaycastsInHierarchy());
}

} // namespace

const std::vector<std::string>& UiTrace::watchedNames() {
    static const std::vector<std::string> names = {
        "PreGame",        "InGame",       "PostGame",   "PauseOverlay", "StartButton",
        "ContinueButton", "ResumeButton", "QuitButton", "PauseButton",  "NameInput",
    };
    return names;
}

std::vector<const UiCanvas*> UiTrace::canvasesOf(GameApp& app) {
    const UiCanvasHost* host = UiCanvasHost::inScene(app.engine().scene());
    return {&app.pause().canvas(), host != nullptr ? &host->canvas() : nullptr};
}

void UiTrace::afterFrame(std::ostream& out, const std::vector<const UiCanvas*>& canvases,
                         const WindowMapping& mapping) {
    // An empty drawable would divide by zero, so the scale falls back to 1.
    const float toWindowX =
        mapping.drawableSize.x > 0.0f ? mapping.windowSize.x / mapping.drawableSize.x : 1.0f;
    const float toWindowY =
        mapping.drawableSize.y > 0.0f ? mapping.windowSize.y / mapping.drawableSize.y : 1.0f;
    for (const std::string& name : watchedNames()) {
        const UiRect* rect = nullptr;
        for (const UiCanvas* canvas : canvases) {
            // The first match ends the search even when it is out of view; a namesake on a later
            // canvas is then ignored.
            if (canvas != nullptr && (rect = canvas->root().find(name)) != nullptr) {
                break;
            }
        }
        Seen now;
        if (rect != nullptr && inView(*rect)) {
            const Vec2 centre = rect->screenRect().center();
            // With a 1080x1920 drawable in a 540x960 window, a centre of (540, 480) gives x = 270
            // and y = (1920 - 480) * 0.5 = 720.
            now = {true, static_cast<int>(std::lround(centre.x * toWindowX)),
                   static_cast<int>(std::lround((mapping.drawableSize.y - centre.y) * toWindowY))};
        }
        Seen& before = seen_[name];
        if (now.shown && (!before.shown || now.x != before.x || now.y != before.y)) {
            out << "ui: " << name << " at " << now.x << ' ' << now.y << '\n';
        } else if (!now.shown && before.shown) {
            out << "ui: " << name << " hidden\n";
        }
        // Stored when hidden too, so a rect that returns to the same spot is announced again.
        before = now;
    }
    out.flush();
}

} // namespace kr
