/*
 * Boosts or slows the kart that entered, tallies the touch and only then tells the OnTrigger
 * listeners. A collider without a cart body has no effect.
 */
#include "track/BoostPad.h"

#include "core/IMissionCounter.h"
#include "track/ICartBody.h"
#include "track/KartOfCollider.h"
#include "track/UtilityTally.h"

namespace kr {

void BoostPad::Boost(const Collider& other) {
    ICartBody* cart = kart_of_collider::cartBody(other);
    if (cart == nullptr) {
        return;
    }
    const bool isPlayer = kart_of_collider::isPlayer(kart_of_collider::controllerFromOwnNode(other));
    if (isSlow) {
        // A strength authored as -0.5 reaches the kart as -0.75.
        cart->Boost(boostStrength * kSlowStrengthFactor, boostDuration, true);
    } else {
        if (isPlayer) {
            CountMission(EMissionType::BOOST, 1.0f);
        }
        cart->Boost(1.0f, -1.0f, true);
    }
    UtilityTally::Touch(isSlow ? ETouchedUtility::SlowPad : ETouchedUtility::BoostPad, isPlayer);
    OnTrigger.invoke(*cart);
}

} // namespace kr
