/*
 * Recolours the standings rows on the frame the results screen becomes active. It looks up the
 * player's kart among the active karts and passes its index to light(), or -1 if the roster, the
 * player or the kart is missing. `shown_` keeps the previous frame's state.
 */
#include "content/ui/StandingsHighlight.h"

#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "platform/ui/UiRect.h"
#include "race/CartManager.h"

namespace kr {

void StandingsHighlight::onFrame() {
    const bool shown = results != nullptr && results->activeInHierarchy();
    // Acts on the change from hidden to shown, so a later change in the kart order does not move
    // the light while the results stay open.
    if (shown && !shown_) {
        int row = -1;
        const CartManager* roster = CartManager::Instance();
        const PlayerCartController* player = roster != nullptr ? roster->playerCart.get() : nullptr;
        const Cart* kart = player != nullptr ? player->cart.get() : nullptr;
        for (size_t i = 0; roster != nullptr && kart != nullptr && i < roster->activeCarts.size(); ++i) {
            if (roster->activeCarts[i].get() == kart) {
                row = static_cast<int>(i);
            }
        }
        light(row);
    }
    shown_ = shown;
}

void StandingsHighlight::light(int playerRow) {
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->color = static_cast<int>(i) == playerRow ? playerColor : rowColor;
    }
}

} // namespace kr
