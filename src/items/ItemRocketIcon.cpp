/*
 * Launches a rocket as an object of its own and chains the icon's completion behind it: the
 * rocket's behaviour runs, then the linger wait, then the rocket is destroyed and the completion
 * called. With no template, or a copy without an ItemRocket, the completion runs at once.
 */
#include "items/ItemRocketIcon.h"

#include "core/Helpers.h"
#include "items/ItemRocket.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace kr {

void ItemRocketIcon::ProcessBehaviour(std::function<void()> OnComplete) {
    if (!m_Rocket) {
        if (OnComplete) {
            OnComplete();
        }
        return;
    }
    SceneObject& object = scene().instantiate(m_Rocket);
    ItemRocket* rocket = object.getComponent<ItemRocket>();
    if (rocket == nullptr) {
        object.destroy();
        if (OnComplete) {
            OnComplete();
        }
        return;
    }
    rocket->Init(Vec3::zero(), Quat::identity(), Vec3::one(), nullptr, effector.get());
    // The callbacks may run after this call has returned, so they hold a Ref and look the rocket
    // up again.
    Ref<ItemRocket> launched(rocket);
    rocket->ProcessBehaviour([launched, OnComplete = std::move(OnComplete)] {
        ItemRocket* live = launched.get();
        if (live == nullptr) {
            return;
        }
        // The wait runs on the rocket itself, so it dies with the scene like the rocket does.
        helpers::SuperInvoke(
            *live,
            [launched, OnComplete] {
                if (ItemRocket* done = launched.get()) {
                    done->object().destroy();
                }
                if (OnComplete) {
                    OnComplete();
                }
            },
            kRocketLingerSeconds);
    });
}

} // namespace kr
