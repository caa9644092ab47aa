#pragma once

#include "platform/math/Vec3.h"
#include "platform/scene/Ref.h"

namespace kr {

class LandingPad;
class PlayerCartController;

// The bot's hand in a glide. A fan glide is flown straight down the track. In the finish glide it
// picks the pad of the highest multiplier that the kart can still reach, between the shortest glide
// (glider shut, sinking fast) and the longest (glider open), heads for it, and holds the finger down
// to stretch the glide or lifts it to drop sooner, so that the kart comes to rest on the pad's middle
// after the landing's slide.
class BotGlidePilot {
public:
    struct Hand {
        bool held = true;
        float pointerWorldX = 0.0f; // IInput::positionWorld().x wanted while held
    };

    Hand fly(const PlayerCartController& player);

    // The pad the finish glide is heading for; null in a fan glide or while none is known.
    const LandingPad* targetPad() const { return target_.get(); }

private:
    // Pointer x that turns the visuals toward `aim` (world, only x and z count).
    static float pointerToward(const PlayerCartController& player, const Vec3& aim);
    void chooseTarget(const PlayerCartController& player, float openSink, float shutSink);

    Ref<LandingPad> target_;
};

} // namespace kr
