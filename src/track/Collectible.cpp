#include "track/Collectible.h"

#include "core/GameState.h"
#include "core/IHapticFeedback.h"
#include "core/IRaceCamera.h"
#include "core/IRaceHud.h"
#include "core/ISoundPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "track/ICartBody.h"
#include "track/KartOfCollider.h"
#include "track/ScreenPoint.h"
#include "track/UtilityTally.h"

namespace kr {

void Collectible::OnCollectibleTriggered(Collider& collider) {
    // The relay keeps forwarding after the pick-up; a disabled collectible has paid already.
    if (!enabled() || !kart_of_collider::parentIsPlayer(collider)) {
        return;
    }
    const ICartBody* cart = kart_of_collider::cartBody(collider);
    const Vec2 screen = screenPointOf(cart != nullptr ? cart->BodyPosition() : node().position());
    GameState* state = GameState::Instance();
    IRaceHud* hud = IRaceHud::Instance();
    if (isFinish) {
        if (state != nullptr) {
            state->AddToFlyingCoins(static_cast<float>(coinAmount));
        }
        if (hud != nullptr) {
            hud->FlyingCoinPickup(kHudCoinsShown, screen);
        }
    } else {
        if (state != nullptr) {
            state->AddCoins(static_cast<float>(coinAmount), true);
        }
        if (hud != nullptr) {
            hud->CoinPickup(kHudCoinsShown, screen);
        }
    }
    if (ParticleEffect* effect = triggerVFX.get()) {
        effect->play();
    }
    if (ParticleEffect* effect = idleVFX.get()) {
        effect->stop();
    }
    setEnabled(false);
    // A disabled component's tasks stop, so the punch runs on the pick-up burst beside it, which
    // lives as long as the collectible does.
    if (IRaceCamera* camera = IRaceCamera::Instance()) {
        Component* owner = triggerVFX.get();
        (owner != nullptr ? owner : this)->startTask(camera->CameraBop());
    }
    RequestHaptic(EHapticKind::LightImpact);
    // Three quick coins: the stacking coin pitch rises with each.
    PlaySound("Coin", -1.0f);
    PlaySound("Coin", 0.1f);
    PlaySound("Coin", 0.2f);
    UtilityTally::Touch(ETouchedUtility::Collectible, true);
}

} // namespace kr
