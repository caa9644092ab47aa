#pragma once

#include "items/Item.h"
#include "platform/scene/Template.h"

namespace kr {

// The rocket as the item roulette shows it: using it launches the real rocket (m_Rocket) as an
// object of its own, which is cleared away 2.5 s after its explosion.
class ItemRocketIcon : public Item {
public:
    static constexpr float kRocketLingerSeconds = 2.5f; // after the explosion's end, before removal

    Template m_Rocket; // builds an object with an ItemRocket

    void ProcessBehaviour(std::function<void()> OnComplete) override;
    EItemKind Kind() const override { return EItemKind::Rocket; }
};

} // namespace kr
