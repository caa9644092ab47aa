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
    cart->ItemBoost(speedBoostStrength, speedBoostDuration, true, std::move(OnComplete));
}

} // namespace kr
