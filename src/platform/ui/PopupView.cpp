#include "platform/ui/PopupView.h"

#include "platform/math/Vec3.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiRect.h"

namespace kr {

const UiGroup& PopupView::group() const {
    return taken_ != nullptr && taken_ == rect ? *rect->findGroup() : group_;
}

UiGroup& PopupView::fadingGroup() {
    return taken_ != nullptr && taken_ == rect ? rect->group() : group_;
}

void PopupView::onCreate() {
    hide();
}

void PopupView::hide() {
    taken_ = rect;
    UiGroup& fading = fadingGroup();
    fading.interactable = false;
    fading.blocksRaycasts = false;
    fading.alpha = 0.0f;
    node().setLocalScale(Vec3(0.0f, 0.0f, 0.0f));
    if (rect != nullptr) {
        rect->localScale = {0.0f, 0.0f};
    }
}

void PopupView::OnOffPopup(bool on, std::function<void()> callBack) {
    if (rect != taken_) {
        hide();
    }
    TweenManager& tweens = TweenManager::of(engine());
    UiGroup& fading = fadingGroup();
    tweens.completeAll(&fading);
    tweens.completeAll(&node());
    tweens.completeAll(rect);

    const float target = on ? 1.0f : 0.0f;
    tweens.scale(node(), Vec3(target, target, target), kScaleSeconds).setRealTime();
    if (UiRect* scaled = rect) {
        tweens
            .value([scaled] { return scaled->localScale.x; },
                   [scaled](float scale) {
                       scaled->localScale = {scale, scale};
                   },
                   target, kScaleSeconds)
            .setRealTime()
            .setTarget(scaled)
            .setLink(*this);
    }
    UiGroup* faded = &fading;
    TweenHandle fade = tweens.fade([faded] { return faded->alpha; },
                                   [faded](float alpha) { faded->alpha = alpha; }, target, kFadeSeconds);
    fade.setRealTime().setTarget(faded).setLink(*this);
    if (callBack) {
        fade.onComplete(std::move(callBack));
    }
    fading.interactable = on;
    fading.blocksRaycasts = on;
    open_ = on;
}

} // namespace kr
