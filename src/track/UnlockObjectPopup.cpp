/*
 * Shows one object's name, description and slowly turning preview in a popup that a single shared
 * Instance represents. Opening fills the texts, replaces the preview, starts the spin and then
 * turns the popup on. The sign of duration decides how it closes: a positive one starts a timer
 * from the popup's callback, while zero or less leaves closing to the button. Both ways end in
 * CloseObjectPopup, which also stops the spin.
 */
#include "track/UnlockObjectPopup.h"

#include "platform/math/Quat.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "track/ObjectData.h"
#include "track/RacingUtilityController.h"

namespace kr {

void UnlockObjectPopup::onCreate() {
    if (Instance.get() == nullptr) {
        Instance = Ref<UnlockObjectPopup>(this);
    } else {
        object().destroy();
    }
    PopupView::onCreate();
}

void UnlockObjectPopup::onBegin() {
    if (duration <= 0.0f) {
        Ref<UnlockObjectPopup> self(this);
        button.onClick.add([self] {
            if (UnlockObjectPopup* live = self.get()) {
                live->CloseObjectPopup();
            }
        });
    }
}

void UnlockObjectPopup::OpenObjectPopup(const ObjectData& data) {
    if (racingController.get() == nullptr) {
        racingController = Ref<RacingUtilityController>(RacingUtilityController::Instance());
    }
    title.text = data.name;
    describe.text = data.describe;

    if (SceneObject* holder = content.get()) {
        SceneNode& spin = holder->node();
        // Only the first child is removed, so the holder must carry nothing but the preview.
        if (SceneNode* previous = spin.child(0)) {
            previous->object().destroy();
        }
        // The spin adds a whole turn about world up on top of where the holder stands, loop after loop.
        spin.setLocalRotation(Quat::identity());
        // Read after the reset, so an angle left by an earlier spin does not become the new
        // starting pose.
        const Quat start = spin.rotation();
        SceneNode* spinNode = &spin;
        // Linear easing with a restart at 360 degrees hides the seam, since 360 and 0 are the same
        // pose. A holder starting at yaw 30 stands at 210 halfway through a loop. The callback
        // holds a plain node pointer, which is why the tween is linked to the holder.
        TweenManager::of(engine())
            .value([] { return 0.0f; },
                   [spinNode, start](float degrees) {
                       spinNode->setRotation(Quat::angleAxis(degrees, Vec3::up()) * start);
                   },
                   360.0f, kSpinSeconds)
            .setEase(Ease::Linear)
            .setLoops(-1, LoopType::Restart)
            .setTarget(spinNode)
            .setLink(*holder);
        if (data.previewTemplate) {
            SceneObject& preview = scene().instantiate(data.previewTemplate, &spin);
            preview.node().setLocalPosition(data.offsetPreview);
            preview.node().setLocalRotation(Quat::identity());
            preview.node().setLocalScale(data.scalePreview);
        }
    }

    Ref<UnlockObjectPopup> self(this);
    OnOffPopup(true, [self] {
        UnlockObjectPopup* live = self.get();
        if (live == nullptr || live->duration <= 0.0f) {
            return;
        }
        TweenManager::of(live->engine())
            .delayedCall(
                live->duration,
                [self] {
                    // The popup may have been destroyed during the wait, so it is checked again.
                    if (UnlockObjectPopup* still = self.get()) {
                        still->CloseObjectPopup();
                    }
                },
                true)
            .setLink(*live);
    });
}

void UnlockObjectPopup::CloseObjectPopup() {
    if (SceneObject* holder = content.get()) {
        // The node is the same key that was given to setTarget, so this finds the endless spin,
        // which would not finish by itself.
        TweenManager::of(engine()).killAll(&holder->node());
    }
    OnOffPopup(false, nullptr);
}

} // namespace kr
