#include "carts/KartUpgradeController.h"

#include <algorithm>
#include <memory>

namespace kr {
namespace {

void showAll(const std::vector<Ref<SceneObject>>& parts, bool active) {
    for (const Ref<SceneObject>& part : parts) {
        if (SceneObject* live = part.get()) {
            live->setActive(active);
        }
    }
}

} // namespace

void KartUpgradeController::SetUpgradeStage(int index) {
    if (cartUpgrades.empty()) {
        return;
    }
    const int last = static_cast<int>(cartUpgrades.size()) - 1;
    MeshRenderer* body = cartBodyRenderer.get();
    const auto shown = cartUpgrades.find(std::clamp(index, 0, last));
    if (body != nullptr && body->material() && shown != cartUpgrades.end()) {
        // The body's material is shared with every part of its colour until the kart paints it;
        // the first paint job gets the kart a copy of its own.
        if (!ownsBodyMaterial_) {
            body->setMaterial(std::make_shared<Material>(*body->material()));
            ownsBodyMaterial_ = true;
        }
        body->material()->texture = shown->second.cartTexture;
    }
    for (auto& [stage, look] : cartUpgrades) {
        showAll(look.upgradesActive, index >= stage);
        showAll(look.upgradesInactive, index < stage);
        if (stage <= index) {
            look.customUpgradeEvent.invoke();
        }
    }
}

void KartUpgradeController::SetTailpipePosition(bool big) {
    const std::array<Vec3, 2>& positions = big ? tailpipePositionBig : tailpipePositionSmall;
    for (size_t i = 0; i < tailpipes.size(); ++i) {
        if (SceneObject* pipe = tailpipes[i].get()) {
            pipe->node().setLocalPosition(positions[i]);
        }
    }
}

} // namespace kr
