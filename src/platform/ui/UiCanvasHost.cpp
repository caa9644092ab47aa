#include "platform/ui/UiCanvasHost.h"

#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace kr {

UiCanvasHost* UiCanvasHost::inScene(const Scene& scene) {
    return scene.findObjectOfType<UiCanvasHost>();
}

void UiCanvasHost::onCreate() {
    if (Input* input = engine().service<Input>()) {
        canvas_.attach(*input);
    }
    if (Renderer* renderer = engine().service<Renderer>()) {
        canvas_.attach(*renderer);
    }
}

} // namespace kr
