/*
 * Starts one endless tween that swings the rect between its authored scale and kScale.
 */
#include "presentation/UIScaleButton.h"

#include "platform/math/Vec3.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiCanvasHost.h"
#include "platform/ui/UiRect.h"

namespace kr {

void UIScaleButton::onBegin() {
    if (rect == nullptr) {
        rect = UiCanvasHost::rectNamed(scene(), object().name());
    }
    if (rect == nullptr) {
        return;
    }
    // Endless: it ends only with the button or with this component.
    UiRect* scaled = rect;
    // Yoyo plays every second leg backwards, so a full beat takes two half beats, 1 second. The
    // lambdas hold a raw rect pointer, and the link to its life token ends the tween with the
    // rect.
    TweenManager::of(engine())
        .value([scaled] { return Vec3(scaled->localScale.x, scaled->localScale.y, 1.0f); },
               [scaled](const Vec3& scale) {
                   // The z value only fills the Vec3 and is dropped here.
                   scaled->localScale = {scale.x, scale.y};
               },
               Vec3(kScale, kScale, kScale), kHalfBeatSeconds)
        .setEase(Ease::OutQuad)
        .setLoops(-1, LoopType::Yoyo)
        .setTarget(scaled)
        .setLink(*this)
        .setLink(scaled->lifeToken());
}

} // namespace kr
