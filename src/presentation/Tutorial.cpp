/*
 * Moves the rect sideways each frame by a curve sampled at accumulated time.
 */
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
    swayed_ = Ref<UiRect>(rect);
    if (rect != nullptr) {
        startPositionX_ = rect->anchoredPosition.x;
    }
}

void Tutorial::onFrame() {
    UiRect* swayed = swayed_.get();
    if (swayed == nullptr) {
        return;
    }
    time += Component::time().frameSeconds() * speed;
    // Measured from the start position, so offsets never add up: a curve value of 0.5 with
    // amplitude 100 puts the rect 50 units to the right.
    swayed->anchoredPosition.x = startPositionX_ + position(time) * amplitude;
}

} // namespace kr
