/*
 * Connects a canvas to the input and renderer its engine offers, and frees the canvas's removed
 * rects after each frame.
 */
#include "platform/ui/UiCanvasHost.h"

#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace kr {

UiCanvasHost* UiCanvasHost::inScene(const Scene& scene) {
    return scene.findObjectOfType<UiCanvasHost>();
}

UiRect* UiCanvasHost::rectNamed(const Scene& scene, const std::string& name) {
    UiCanvasHost* host = inScene(scene);
    // The search starts below the root, so the root's own name, "Canvas", matches only if a
    // descendant also bears it.
    return host != nullptr ? host->canvas().root().find(name) : nullptr;
}

void UiCanvasHost::onCreate() {
    if (Input* input = engine().service<Input>()) {
        canvas_.attach(*input);
    }
    if (Renderer* renderer = engine().service<Renderer>()) {
        canvas_.attach(*renderer);
    }
}

void UiCanvasHost::onAfterFrame() {
    canvas_.releaseDestroyed();
}

} // namespace kr
