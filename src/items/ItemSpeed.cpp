#include "items/ItemSpeed.h"

#include "carts/Cart.h"
#include "carts/CartController.h"

namespace kr {

void ItemSpeed::ProcessBehaviour(std::function<void()> OnComplete) {
    CartController* owner = effector.get();
    Cart* cart = owner != nullptr ? owner->cart.get() : nullptr;
    if (cart == nullptr) {
        return;
    }
    if (!cart->isActive) {
        // A kart out of action (frozen, say) takes no boost, and a boost never started never ends:
        // without this the roulette waiting on it would refuse every later box.
        if (OnComplete) {
            OnComplete();
        }
        return;
    }
    cart->ItemBoost(speedBoostStrength, speedBoostDuration, true, std::move(OnComplete));
}

} // namespace kr
