/*
 * Shows and hides a popup by tweening the scale of its node and rect and the alpha of a group.
 * hide() puts everything in the closed state and records which rect it prepared; OnOffPopup()
 * compares against that record, finishes the tweens still running and starts new ones from the
 * current values.
 */
#include "platform/ui/PopupView.h"

#include "platform/math/Vec3.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiRect.h"

namespace kr {

const UiGroup& PopupView::group() const {
    const UiRect* own = own_.get();
    return own != nullptr && own->findGroup() != nullptr ? *own->findGroup() : group_;
}

void PopupView::onCreate() {
    hide();
}

void PopupView::hide() {
    // Kept only to compare addresses and never dereferenced; access to the rect goes through own_,
    // which can turn null.
    taken_ = rect;
    own_ = Ref<UiRect>(rect);
    UiGroup& fading = rect != nullptr ? rect->group() : group_;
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
    UiRect* own = own_.get();
    UiGroup& fading = own != nullptr ? own->group() : group_;
    // Finished before new tweens start, or old and new would write the same values. A null rect
    // needs no check, since a null target matches nothing.
    tweens.completeAll(&fading);
    tweens.completeAll(&node());
    tweens.completeAll(own);

    const float target = on ? 1.0f : 0.0f;
    tweens.scale(node(), Vec3(target, target, target), kScaleSeconds).setRealTime();
    if (own != nullptr) {
        tweens
            .value([own] { return own->localScale.x; },
                   [own](float scale) {
                       own->localScale = {scale, scale};
                   },
                   target, kScaleSeconds)
            .setRealTime()
            .setTarget(own)
            .setLink(*this)
            .setLink(own->lifeToken());
    }
    // The group may live on the rect: the fade ends with it.
    UiGroup* faded = &fading;
    TweenHandle fade = tweens.fade([faded] { return faded->alpha; },
                                   [faded](float alpha) { faded->alpha = alpha; }, target, kFadeSeconds);
    fade.setRealTime().setTarget(faded).setLink(*this);
    if (own != nullptr) {
        fade.setLink(own->lifeToken());
    }
    if (callBack) {
        // Attached to the fade because it outlasts the scaling, 1 second against 0.5.
        fade.onComplete(std::move(callBack));
    }
    fading.interactable = on;
    fading.blocksRaycasts = on;
    open_ = on;
}

} // namespace kr
