#include "carts/ActorController.h"

#include "carts/LooksRandom.h"

#include <memory>

namespace kr {

void ActorController::onBegin() {
    MeshRenderer* first = actorRenderers.empty() ? nullptr : actorRenderers.front().get();
    if (first == nullptr || !first->material() || actorSkins.empty()) {
        return;
    }
    // A copy: the first part's material is shared with every model of its colour.
    auto dressed = std::make_shared<Material>(*first->material());
    const int pick = LooksRandom::generator().range(0, static_cast<int>(actorSkins.size()));
    skin_ = actorSkins[static_cast<size_t>(pick)];
    dressed->texture = skin_;
    for (const Ref<MeshRenderer>& part : actorRenderers) {
        if (MeshRenderer* live = part.get()) {
            live->setMaterial(dressed);
        }
    }
}

} // namespace kr
