#pragma once

#include "core/ManagerInterface.h"
#include "core/UpgradeType.h"
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/render/Texture.h"

#include <functional>
#include <vector>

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
    // The crown changed hands: the leader marker sits above the player's while the player leads.
    virtual void OnLeadChanged(bool isPlayer) = 0;
    // The player took an item: its icon pops up.
    virtual void PowerupPickup(TexturePtr icon) = 0;
    // The player knocked an opponent out near that screen point and earned `coinReward`.
    virtual void OnOpponentKill(Vec3 screenPosition, float coinReward) = 0;
    // A knock-out ram: the ramming hint, the first time only.
    virtual void CheckKillTutorial() = 0;
    // The balance changed outside the race (a purchase): the counters show it again.
    virtual void UpdateCoinCount() = 0;
    // A burst of coins at a point (a mission reward); OnComplete runs once per coin.
    virtual void CoinBurst(float amount, Vec2 screenPosition, std::function<void()> OnComplete) = 0;
    virtual void UpdateUpgradeDisplay(UpgradeType upgradeType, const std::vector<Color>& colors) = 0;
    // The upgrade kind the upgrade panels show: the one a purchase buys.
    virtual UpgradeType SelectedUpgrade() const = 0;
};

} // namespace kr
