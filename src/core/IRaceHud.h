#pragma once

#include "core/ManagerInterface.h"
#include "platform/math/Vec2.h"

namespace kr {

// What gameplay asks of the race HUD (coin pop-ups, the landing reward, texts). The HUD's
// UserInterfaceController implements it; a scene without a HUD (headless tests) skips the calls.
class IRaceHud : public ManagerInterface<IRaceHud> {
public:
    virtual ~IRaceHud() = default;

    // A coin picked up on the track or in the air, shown at a screen position (pixels, bottom-left).
    virtual void CoinPickup(float amount, Vec2 screenPosition) = 0;
    virtual void FlyingCoinPickup(float amount, Vec2 screenPosition) = 0;
    // The finish landing's popup and the transfer of the air coins into the coin counter.
    virtual void LandingReward(float coinCount, float multiplier, bool _Perfect) = 0;
    // The lane-switch indicator: shown while the player may switch, with the side of the turn.
    virtual void ToggleLaneSwitchActive(bool active) = 0;
    virtual void SetLaneTurn(bool leftTurn) = 0;
};

} // namespace kr
