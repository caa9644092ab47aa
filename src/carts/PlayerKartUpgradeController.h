#pragma once

#include "carts/KartUpgradeController.h"
#include "core/IPlayerKartLooks.h"

namespace kr {

// The player's kart's looks, which a Speed purchase refreshes through IPlayerKartLooks. Only the
// player's kart carries this kind: the opponents' looks use the plain controller, so the purchase
// can never find an opponent's kart first.
class PlayerKartUpgradeController final : public KartUpgradeController, public IPlayerKartLooks {
public:
    void SetUpgradeStage(int index) override { KartUpgradeController::SetUpgradeStage(index); }
};

} // namespace kr
