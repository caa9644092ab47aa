/*
 * Picks a target kart and flies the rocket to it in a per-frame task that ends in an explosion.
 * ProcessBehaviour chooses the target and sets the state that Flight reads: the track, the start
 * percent and the path length. Flight follows the track while the target is far, homes in once it
 * is near, then tallies the result, hits the target and reports completion. InUse covers both the
 * flight and the explosion's particles, and ResetForReuse clears the state for another launch.
 */
#include "items/ItemRocket.h"

#include "carts/Cart.h"
#include "carts/CartController.h"
#include "carts/PlayerCartController.h"
#include "core/ISoundPlayer.h"
#include "items/ItemTally.h"
#include "opponents/OpponentCartController.h"
#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/spline/SplinePath.h"
#include "race/CartManager.h"

#include <algorithm>

namespace kr {

void ItemRocket::ProcessBehaviour(std::function<void()> OnComplete) {
    if (m_SmokeParticles) {
        m_SmokeParticles->setActive(true);
    }
    trackSpline = CartController::mainTrack();
    CartController* owner = effector.get();
    const CartManager* roster = CartManager::Instance();
    Cart* ownCart = owner != nullptr ? owner->cart.get() : nullptr;
    // Without a roster, a kart of its own or a track there is no flight, but the callback still
    // runs so that the caller is not left waiting.
    if (roster == nullptr || ownCart == nullptr || !trackSpline) {
        if (OnComplete) {
            OnComplete();
        }
        return;
    }
    const auto& ranked = roster->activeCarts;
    const auto mine = std::find_if(ranked.begin(), ranked.end(),
                                   [ownCart](const Ref<Cart>& c) { return c.get() == ownCart; });
    // The target is the entry just before the user's own: index 3 gives k = 2. Index 0 and a kart
    // missing from the list both give -1 and fall through to the opponent search.
    const long k = mine != ranked.end() ? static_cast<long>(mine - ranked.begin()) - 1 : -1;
    targetBehind_ = false;
    if (k >= 0) {
        target_ = ranked[static_cast<size_t>(k)];
    } else {
        // Takes the first other opponent in list order, not the nearest one; the rocket then
        // travels the track backwards.
        const auto first = std::find_if(roster->opponentCarts.begin(), roster->opponentCarts.end(),
                                        [ownCart](const Ref<OpponentCartController>& o) {
                                            return o && o->cart && o->cart.get() != ownCart;
                                        });
        if (first == roster->opponentCarts.end()) {
            if (OnComplete) {
                OnComplete();
            }
            return;
        }
        target_ = (*first)->cart;
        targetBehind_ = true;
    }
    travelStartPercent = static_cast<float>(owner->activeTrackSample.percent);
    pathLength = trackSpline->length(0.0, 1.0);
    const Vec3 start = ownCart->BodyPosition() + Vec3(0.0f, -0.5f, 0.0f);
    node().setPosition(start);
    // A zero forward vector gives no direction to look along, so the rocket keeps its rotation.
    if (const PathSample at = trackSpline->evaluate(travelStartPercent); at.forward.lengthSquared() > 0.0f) {
        node().lookAt(start + at.forward, Vec3::up());
    }
    ItemTally::CountRocketLaunch(owner);
    flight_ = startTask(Flight(targetBehind_, std::move(OnComplete)));
    if (dynamic_cast<PlayerCartController*>(owner) != nullptr) {
        PlaySound("Rocket_Launch");
    }
}

bool ItemRocket::InUse() const {
    const ParticleEffect* explosion = m_ExplosionParticles.get();
    return flight_.running() || (explosion != nullptr && explosion->isAlive());
}

void ItemRocket::ResetForReuse() {
    Item::ResetForReuse();
    travelStartPercent = 0.0f;
    pathLength = 0.0f;
    trackSpline.reset();
    target_.reset();
    targetBehind_ = false;
    exploded_ = false;
    // Otherwise the listeners of the last use would be called again by the next explosion.
    OnTargetHit.clear();
    if (model) {
        model->setActive(true);
    }
    // Reseeded: the smoke and the explosion repeat a fresh rocket's particles.
    if (SceneObject* smoke = m_SmokeParticles.get()) {
        smoke->setActive(false);
        if (ParticleEffect* puffs = smoke->getComponent<ParticleEffect>()) {
            puffs->reseed(puffs->settings().seed);
        }
    }
    if (ParticleEffect* explosion = m_ExplosionParticles.get()) {
        explosion->stop(true);
        explosion->reseed(explosion->settings().seed);
    }
}

void ItemRocket::Park() {
    if (model) {
        model->setActive(false);
    }
}

FrameTask ItemRocket::Flight(bool targetBehind, std::function<void()> OnComplete) {
    float s = 0.0f;
    float elapsed = 0.0f;
    bool hit = false;
    while (elapsed < m_MaxRocketTime) {
        const float dt = static_cast<float>(time().frameSeconds());
        Cart* aim = target_.get();
        const SplinePath* track = trackSpline.get();
        // A target or track lost in flight ends the loop with hit still false; the explosion below
        // plays all the same.
        if (aim == nullptr || track == nullptr) {
            break;
        }
        s += targetBehind ? -travelSpeed * dt : travelSpeed * dt;
        const Vec3 targetPosition = aim->BodyPosition();
        const Vec3 here = node().position();
        const float d = Vec3::distance(targetPosition, here);
        if (d > targetLockOnDistance) {
            // Turns the signed distance s into a place on the path: a start of 0.25, s = 40 and a
            // length of 400 give 0.25 + 0.1 = 0.35. The clamp holds the sample at either end of
            // the track.
            const double percent =
                std::clamp(static_cast<double>(travelStartPercent) +
                               (pathLength > 0.0f ? static_cast<double>(s) / pathLength : 0.0),
                           0.0, 1.0);
            const PathSample S = track->evaluate(percent);
            node().lookAt(here + S.forward, Vec3::up());
            // Only the height is drawn toward the track; x and z stay the rocket's own and change
            // through the translate below.
            const Vec3 level(here.x, S.position.y + pathOffset.y, here.z);
            node().setPosition(Vec3::lerp(here, level, kHeightRate * dt));
        } else if (d < kHitDistance) {
            // The loop does not stop here: the rocket makes one more step and waits a frame before
            // it explodes.
            hit = true;
        } else {
            node().lookAt(targetPosition + aim->node().up() + Vec3(0.0f, -0.5f, 0.0f), Vec3::up());
        }
        node().translate(node().forward() * (travelSpeed * dt));
        elapsed += dt;
        co_await nextFrame();
        if (hit) {
            break;
        }
    }
    // The tally gets the loop's own result, so a flight that timed out is recorded with hit false.
    ItemTally::CountRocketEnd(effector.get(), hit);
    // The explosion: a flight that ran out of time hits its target all the same.
    exploded_ = true;
    // The explosion's sound plays here through the rocket's own source once the audio is in.
    if (model) {
        model->setActive(false);
    }
    if (m_SmokeParticles) {
        m_SmokeParticles->setActive(false);
    }
    OnTargetHit.invoke();
    if (Cart* hitCart = target_.get()) {
        hitCart->OnRocketHit();
    }
    float effectSeconds = 0.0f;
    if (ParticleEffect* explosion = m_ExplosionParticles.get()) {
        explosion->play();
        effectSeconds = explosion->settings().durationSeconds;
    }
    // The callback waits for the explosion's set duration; without an explosion the wait is zero
    // seconds.
    co_await seconds(effectSeconds);
    if (OnComplete) {
        OnComplete();
    }
}

} // namespace kr
