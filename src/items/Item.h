#pragma once

#include "items/EItemKind.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/tween/TweenHandle.h"

#include <functional>

namespace kr {

class CartController;
class SceneNode;

// Base of every item kind. The owner kart is the effector (the kart that took the box); each kind
// fires its effect in ProcessBehaviour and calls back when the effect is over. The small tweens the
// item roulette plays on its items live here too.
class Item : public Component {
public:
    Ref<CartController> effector;

    // OnComplete may be empty (the single-item flow); otherwise it runs once the effect is over.
    virtual void ProcessBehaviour(std::function<void()> OnComplete) = 0;
    virtual EItemKind Kind() const = 0;
    // True while the effect still needs this object (a rocket in flight or exploding); an idle item
    // may be handed out again.
    virtual bool InUse() const { return false; }
    // Undoes what using the item changed, so that an item handed out again acts as a fresh copy.
    virtual void ResetForReuse() { effector.reset(); }
    // Hides what a copy made ahead of its use would show (ResetForReuse shows it again).
    virtual void Park() {}

    void Init(const Vec3& _Position, const Quat& _Rotation, const Vec3& _Scale, SceneNode* _Parent,
              CartController* _Effector);
    // Quadratic ease-out toward `_Scale`.
    TweenHandle ProcessScaleAnimation(const Vec3& _Scale, float _Time, std::function<void()> OnComplete,
                                      float _Delay);
    // The chosen item swells to 1.7 with a bounce in 0.3 s.
    TweenHandle ProcessSelectAnimation(std::function<void()> OnComplete);
    // Always 0.8 s whatever `_Duration` asks, cubic ease-out, through the whole numeric difference of
    // the angles (1080 more is three extra turns).
    TweenHandle ProcessRotateAnimation(const Vec3& _Rotation, float _Duration, float _Delay);
};

} // namespace kr
