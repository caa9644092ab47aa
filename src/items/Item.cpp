/*
 * Places an item under its parent and gives it an owner, and starts the roulette's scale, select
 * and rotate tweens on the item's own node, handing each back to the caller as a handle.
 */
#include "items/Item.h"

#include "carts/CartController.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"

namespace kr {

void Item::Init(const Vec3& _Position, const Quat& _Rotation, const Vec3& _Scale, SceneNode* _Parent,
                CartController* _Effector) {
    // The setters below write local values, so they are relative to the parent set here.
    node().setParent(_Parent, false);
    node().setLocalPosition(_Position);
    node().setLocalRotation(_Rotation);
    node().setLocalScale(_Scale);
    effector = _Effector;
}

TweenHandle Item::ProcessScaleAnimation(const Vec3& _Scale, float _Time, std::function<void()> OnComplete,
                                        float _Delay) {
    TweenHandle tween = TweenManager::of(engine()).scale(node(), _Scale, _Time).setEase(Ease::OutQuad);
    tween.setDelay(_Delay);
    // An empty callback is not registered, so a caller that needs no report can pass {}.
    if (OnComplete) {
        tween.onComplete(std::move(OnComplete));
    }
    return tween;
}

TweenHandle Item::ProcessSelectAnimation(std::function<void()> OnComplete) {
    TweenHandle tween =
        TweenManager::of(engine()).scale(node(), Vec3::one() * 1.7f, 0.3f).setEase(Ease::OutBounce);
    if (OnComplete) {
        tween.onComplete(std::move(OnComplete));
    }
    return tween;
}

TweenHandle Item::ProcessRotateAnimation(const Vec3& _Rotation, float _Duration, float _Delay) {
    (void)_Duration; // the roulette's timing is fixed at 0.8 s
    return TweenManager::of(engine())
        .rotateLocal(node(), _Rotation, 0.8f, RotateMode::FullTurn)
        .setEase(Ease::OutCubic)
        .setDelay(_Delay);
}

} // namespace kr
