#include "platform/ui/PopupView.h"

#include "platform/math/Vec3.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/tween/TweenManager.h"

namespace kr {

void PopupView::onCreate() {
    group_.interactable = false;
    group_.blocksRaycasts = false;
    group_.alpha = 0.0f;
    node().setLocalScale(Vec3(0.0f, 0.0f, 0.0f));
}

void PopupView::OnOffPopup(bool on, std::function<void()> callBack) {
    TweenManager& tweens = TweenManager::of(engine());
    tweens.completeAll(&group_);
    tweens.completeAll(&node());

    const float target = on ? 1.0f : 0.0f;
    tweens.scale(node(), Vec3(target, target, target), kScaleSeconds).setRealTime();
    TweenHandle fade = tweens.fade([this] { return group_.alpha; },
                                   [this](float alpha) { group_.alpha = alpha; }, target, kFadeSeconds);
    fade.setRealTime().setTarget(&group_).setLink(*this);
    if (callBack) {
        fade.onComplete(std::move(callBack));
    }
    group_.interactable = on;
    group_.blocksRaycasts = on;
    open_ = on;
}

} // namespace kr
