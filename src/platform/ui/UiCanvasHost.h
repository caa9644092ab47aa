#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/UiCanvas.h"

#include <string>

namespace kr {

class Scene;

// The scene's screen-space UI. The canvas lives as long as the scene object that holds it, so every
// rect of a race (screens, popups, flying coins) goes away with the race's scene. On creation it
// takes the pointer from the engine's input and draws over the engine's renderer, when the engine
// has them; a headless run without a renderer still lays the canvas out, routes the pointer and
// lets tests read it.
class UiCanvasHost : public Component {
public:
    UiCanvas& canvas() { return canvas_; }
    const UiCanvas& canvas() const { return canvas_; }

    // The host of that scene, or null.
    static UiCanvasHost* inScene(const Scene& scene);
    // The first rect of that name on the scene's canvas, or null: how a behaviour whose creator did
    // not hand it its rect finds the one named after its object.
    static UiRect* rectNamed(const Scene& scene, const std::string& name);

    void onCreate() override;
    // Rects removed during the frame's behaviours are freed here, once none of them is running.
    void onAfterFrame() override;

private:
    UiCanvas canvas_;
};

} // namespace kr
