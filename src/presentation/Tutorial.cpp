#include "presentation/Tutorial.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/UiCanvasHost.h"
#include "platform/ui/UiRect.h"

namespace kr {

void Tutorial::onBegin() {
    if (rect == nullptr) {
        rect = UiCanvasHost::rectNamed(scene(), object().name());
    }
    if (rect != nullptr) {
        startPositionX_ = rect->anchoredPosition.x;
    }
}

void Tutorial::onFrame() {
    if (rect == nullptr || rect->destroyed()) {
        return;
    }
    time += Component::time().frameSeconds() * speed;
    rect->anchoredPosition.x = startPositionX_ + position(time) * amplitude;
}

} // namespace kr
