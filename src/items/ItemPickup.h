#pragma once

#include "items/ItemInstace.h"
#include "items/ItemPoolData.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <memory>
#include <vector>

namespace kr {

class CartController;
class ParticleEffect;
class SceneObject;

// An item box on the track. A kart that drives through it takes items: in the flow in force one
// item, picked at once and fired; in the item-roulette variant a draw from the cohort's pool, handed
// to the kart's item holder. Either way the box is used up and re-arms two seconds later.
class ItemPickup : public Component {
public:
    static constexpr float kRearmSeconds = 2.0f;

    std::shared_ptr<const ItemPoolData> m_ABNoThreeItemPoolData;
    std::shared_ptr<const ItemPoolData> m_ABThreeItemPoolData;
    std::vector<ItemInstace> items; // the choices of the single-item flow
    Ref<ParticleEffect> pickupParticles;
    Ref<ParticleEffect> defaultParticles;
    Ref<SceneObject> boxModel; // its first child is a second visual, shown and hidden with it

    void onBegin() override;
    void onVolumeEnter(Collider& other) override;
    void ToggleActive(bool active);

    bool usedUp() const { return didTrigger; }
    const ItemPoolData* currentPool() const { return m_CurrentItemPoolData.get(); }

private:
    void GiveSingleItem(CartController& taker);
    void ChoosePool();

    bool didTrigger = false;
    bool poolChosen_ = false;
    std::shared_ptr<const ItemPoolData> m_CurrentItemPoolData;
};

} // namespace kr
