/*
 * Looks up the rect and its image once, then writes the image's alpha from a curve each frame.
 */
#include "presentation/UIPulse.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/UiCanvasHost.h"
#include "platform/ui/UiRect.h"

namespace kr {

void UIPulse::onBegin() {
    if (rect == nullptr) {
        rect = UiCanvasHost::rectNamed(scene(), object().name());
    }
    own_ = Ref<UiRect>(rect);
    image_ = rect != nullptr ? rect->findImage() : nullptr;
}

void UIPulse::onFrame() {
    // image_ is a raw pointer into the rect, so own_ must confirm that the rect still exists.
    if (image_ == nullptr || own_.get() == nullptr) {
        return;
    }
    time += (unscaledTime ? Component::time().realFrameSeconds() : Component::time().frameSeconds()) * speed;
    image_->setAlpha(alpha(time));
}

} // namespace kr
