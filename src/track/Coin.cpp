/*
 * Spins the coin each frame and, when the player's kart enters, pays out once: mission, coins,
 * HUD, haptic, sound and tally, then removal.
 */
#include "track/Coin.h"

#include "core/GameState.h"
#include "core/IHapticFeedback.h"
#include "core/IMissionCounter.h"
#include "core/IRaceHud.h"
#include "core/ISoundPlayer.h"
#include "platform/math/Quat.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "track/KartOfCollider.h"
#include "track/ScreenPoint.h"
#include "track/UtilityTally.h"

namespace kr {

void Coin::onFrame() {
    // Scaling by frame time keeps the spin independent of frame rate: 90 degrees per second over
    // 0.02 s turns it 1.8 degrees.
    node().setLocalRotation(node().localRotation() *
                            Quat::angleAxis(spinSpeed * time().frameSeconds(), Vec3::up()));
}

void Coin::onVolumeEnter(Collider& other) {
    // A second collider of the same kart may enter before the removal takes effect; the pending
    // check stops a double payment.
    if (!kart_of_collider::isPlayer(kart_of_collider::controller(other)) || object().pendingDestroy()) {
        return;
    }
    CountMission(EMissionType::COINS, 1.0f);
    if (GameState* state = GameState::Instance()) {
        state->AddCoins(kCoinValue, true);
    }
    if (IRaceHud* hud = IRaceHud::Instance()) {
        hud->CoinPickup(kHudCoinsShown, screenPointOf(node().position()));
    }
    RequestHaptic(EHapticKind::Selection);
    PlaySound("Coin");
    UtilityTally::Touch(ETouchedUtility::Coin, true);
    object().destroy();
}

} // namespace kr
