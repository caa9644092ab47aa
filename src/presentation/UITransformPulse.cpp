/*
 * Rescales the rect each frame by a sine of accumulated time, around the scale read in onBegin.
 */
#include "presentation/UITransformPulse.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/UiCanvasHost.h"
#include "platform/ui/UiRect.h"

#include <cmath>

namespace kr {

void UITransformPulse::onBegin() {
    if (target == nullptr) {
        target = UiCanvasHost::rectNamed(scene(), object().name());
    }
    pulsed_ = Ref<UiRect>(target);
    if (target != nullptr) {
        startScale_ = target->localScale;
    }
}

void UITransformPulse::onFrame() {
    UiRect* pulsed = pulsed_.get();
    if (pulsed == nullptr) {
        return;
    }
    time += Component::time().frameSeconds() * speed;
    // With amplitude 0.1 the factor runs from 0.9 to 1.1. At time 0 it is 1, so the pulse starts
    // without a jump.
    pulsed->localScale = startScale_ * (std::sin(time) * amplitude + 1.0f);
}

} // namespace kr
