/*
 * Sinks a button's face by a fixed offset on pointer down and restores it on pointer up. onBegin
 * settles which rects to use and records the face's rest position; SetDisplayActive works from
 * that, so repeated calls do not add up.
 */
#include "presentation/Button3D.h"

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiCanvasHost.h"
#include "platform/ui/UiRect.h"

namespace kr {

void Button3D::onBegin() {
    if (rect == nullptr) {
        rect = UiCanvasHost::rectNamed(scene(), object().name());
    }
    if (target == nullptr) {
        target = rect;
    }
    if (target == nullptr) {
        return;
    }
    face_ = Ref<UiRect>(target);
    initialPosition_ = target->anchoredPosition;
    if (rect == nullptr) {
        return;
    }
    // The button outlives nothing it calls: the lists keep their subscribers, so they hold a weak ref.
    Ref<Button3D> self(this);
    rect->button().onPointerDown += [self] {
        if (Button3D* live = self.get()) {
            live->SetDisplayActive(true);
        }
    };
    rect->button().onPointerUp += [self] {
        // Read at release time, so setting overrideDisplayActive after onBegin still keeps the
        // face down.
        if (Button3D* live = self.get(); live != nullptr && !live->overrideDisplayActive) {
            live->SetDisplayActive(false);
        }
    };
}

void Button3D::SetDisplayActive(bool active) {
    UiRect* face = face_.get();
    if (face == nullptr) {
        return;
    }
    face->anchoredPosition = active ? initialPosition_ + Vec2(0.0f, -onClickOffset) : initialPosition_;
}

} // namespace kr
