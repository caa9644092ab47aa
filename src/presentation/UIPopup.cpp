#include "presentation/UIPopup.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/UiCanvasHost.h"
#include "platform/ui/UiRect.h"

namespace kr {

void UIPopup::onBegin() {
    if (rect == nullptr) {
        rect = UiCanvasHost::rectNamed(scene(), object().name());
    }
    if (rect == nullptr || rect->destroyed()) {
        return;
    }
    own_ = Ref<UiRect>(rect);
    if (popupParent != nullptr) {
        // The template's own placement is kept; the screen point below decides where it shows.
        rect->setParent(*popupParent, false);
    }
    rect->setScreenPosition(screenPosition);
    initialScale_ = rect->localScale;
    // Texts the creator set are laid out when the canvas is drawn, so the first frame already shows them.
    startTask(ScaleIn());
}

FrameTask UIPopup::ScaleIn() {
    float elapsed = 0.0f;
    while (elapsed < kScaleInSeconds) {
        elapsed += time().frameSeconds();
        UiRect* own = own_.get();
        if (own == nullptr) {
            co_return;
        }
        own->localScale = initialScale_ * scale(elapsed / kScaleInSeconds);
        co_await nextFrame();
    }
}

} // namespace kr
