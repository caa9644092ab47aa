#pragma once

#include "platform/scene/Component.h"

namespace kr {

// A coin on the track: pays the player and goes; opponents drive through it.
class Coin : public Component {
public:
    static constexpr float kCoinValue = 2.0f;     // before the Coins upgrade
    static constexpr float kHudCoinsShown = 1.0f; // coins that fly to the counter

    float spinSpeed = 0.0f; // degrees per second

    void onFrame() override;
    void onVolumeEnter(Collider& other) override;
};

} // namespace kr
