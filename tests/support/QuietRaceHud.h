#pragma once

#include "core/IRaceHud.h"
#include "platform/scene/Component.h"

namespace kr::test {

// A HUD that ignores every call; a test's recording HUD overrides only the calls it checks.
class QuietRaceHud : public Component, public IRaceHud {
public:
    void CoinPickup(float, Vec2) override {}
    void FlyingCoinPickup(float, Vec2) override {}
    void LandingReward(float, float, bool) override {}
    void ToggleLaneSwitchActive(bool) override {}
    void SetLaneTurn(bool) override {}
    void OnLeadChanged(bool) override {}
    void PowerupPickup(TexturePtr) override {}
    void OnOpponentKill(Vec3, float) override {}
    void CheckKillTutorial() override {}
    void UpdateCoinCount() override {}
    void CoinBurst(float, Vec2, std::function<void()>) override {}
    void UpdateUpgradeDisplay(UpgradeType, const std::vector<Color>&) override {}
    UpgradeType SelectedUpgrade() const override { return UpgradeType::Speed; }
};

} // namespace kr::test
