/*
 * Gathers the roster's opponents other than the item's user, records them in the tally, then
 * freezes each for m_FreezeTime.
 */
#include "items/ItemFreeze.h"

#include "items/ItemTally.h"
#include "opponents/OpponentCartController.h"
#include "race/CartManager.h"

#include <vector>

namespace kr {

void ItemFreeze::ProcessBehaviour(std::function<void()> OnComplete) {
    std::vector<Ref<OpponentCartController>>& victims = victims_;
    victims.clear();
    if (const CartManager* roster = CartManager::Instance()) {
        for (const Ref<OpponentCartController>& opponent : roster->opponentCarts) {
            // When the player fires, the effector is not in this list, so the comparison leaves
            // nobody out.
            if (opponent && opponent.get() != effector.get()) {
                victims.push_back(opponent);
            }
        }
    }
    std::vector<const CartController*>& frozen = frozen_;
    frozen.clear();
    for (const Ref<OpponentCartController>& victim : victims) {
        frozen.push_back(victim.get());
    }
    ItemTally::CountFreeze(effector.get(), frozen);
    // With no victims, or no roster, no thaw would ever report, so the callback has to run here.
    if (victims.empty()) {
        if (OnComplete) {
            OnComplete();
        }
        return;
    }
    // Every victim thaws at the same moment, and each thaw reports: the callback runs once per victim.
    for (const Ref<OpponentCartController>& victim : victims) {
        victim->Freeze(m_FreezeTime, OnComplete);
    }
}

} // namespace kr
