#include "carts/CartController.h"

#include "carts/Cart.h"
#include "carts/PlayerCartController.h"
#include "core/GameState.h"
#include "core/LevelController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/spline/SplinePath.h"
#include "platform/tween/TweenManager.h"
#include "race/CartManager.h"
#include "track/RacingUtilityController.h"
#include "track/SplineHelper.h"

namespace kr {

SplinePath* CartController::mainTrack() {
    const LevelController* level = LevelController::Instance();
    return level != nullptr ? level->TrackSpline() : nullptr;
}

void CartController::onCreate() {
    cart = object().getComponent<Cart>();
    trackSpline = mainTrack();
}

void CartController::onDestroyed() { OnFinishGlideStart.clear(); }

void CartController::onPhysicsStep() {
    const SplinePath* spline = trackSpline.get();
    if (spline == nullptr || !cart || !cart->body) {
        return;
    }
    activeTrackSample = spline->project(cart->body->position(), 0.0, 1.0);
    if (!isActive) {
        return;
    }
    rejoinParentAtBranchEnd();
    updateTrackProgress();
}

void CartController::rejoinParentAtBranchEnd() {
    const SplineHelper* helper = activeSplineHelper.get();
    if (helper == nullptr || activeTrackSample.percent < kBranchEndPercent) {
        return;
    }
    // A branch's last point lies on the track it runs back into. Without this the kart would keep
    // following the branch's end tangent off the track, its progress frozen at the joining percent.
    SplinePath* parent = helper->parentSpline.get();
    if (parent == nullptr) {
        return;
    }
    SetActiveTrackSpline(parent);
    if (trackSpline.get() == parent) {
        activeTrackSample = parent->project(cart->body->position(), 0.0, 1.0);
    }
}

void CartController::updateTrackProgress() {
    const RacingUtilityController* utilities = RacingUtilityController::Instance();
    const float T = utilities != nullptr && utilities->totalTrackLengthPercent > 0.0f
                        ? utilities->totalTrackLengthPercent
                        : 1.0f;
    const Vec3 position = cart->body->position();
    if (const SplineHelper* helper = activeSplineHelper.get()) {
        trackProgress = helper->GetPercentTotal(position) / T;
    } else if (trackSpline.get() != nullptr && trackSpline.get() == mainTrack()) {
        trackProgress = static_cast<float>(activeTrackSample.percent) / T;
    }
    if (activeTrackSample.percent >= kLandingStartPercent && utilities != nullptr &&
        utilities->distanceToLandingTarget > 0.0f) {
        const float dx = position.x - utilities->landingTargetXZ.x;
        const float dz = position.z - utilities->landingTargetXZ.y;
        const float d = std::sqrt(dx * dx + dz * dz);
        trackProgress += (1.0f - d / utilities->distanceToLandingTarget) * (T - 1.0f);
    }
}

void CartController::SetControllerActive(bool active) {
    isActive = active;
    // The kart's speed-boost bursts play here when activating, once effects exist.
}

void CartController::OnLandingCollisionEnter(const Contact& contact) {
    if (!isActive || contact.other == nullptr) {
        return;
    }
    const SceneObject& other = contact.other->object();
    if (other.compareTag("Landing") || other.compareTag("LandingPad")) {
        if (!landingStarted_) {
            landingStarted_ = true;
            OnLandingStart();
            landingRoutine = startTask(LandingSequence());
        }
    } else if (other.compareTag("OutOfBounds")) {
        SetControllerDead();
    }
}

void CartController::OnLandingStart() {
    if (CartManager* roster = CartManager::Instance()) {
        trackProgress = static_cast<float>(static_cast<int>(roster->activeCarts.size()) - roster->finishedActors) * 10.0f +
                        10.0f;
        roster->finishedActors += 1;
    }
    if (cart) {
        cart->ToggleGlider(false);
    }
}

FrameTask CartController::LandingSequence() {
    Vec3 remembered = cart && cart->body ? cart->body->velocity() : Vec3::zero();
    remembered.y = 0.0f;
    // The kart's landing smoke plays here.
    SetControllerActive(false);
    float elapsed = -time().frameSeconds();
    while (elapsed < landingDuration) {
        elapsed += time().frameSeconds();
        if (cart) {
            const float t = landingDuration > 0.0f ? elapsed / landingDuration : 1.0f;
            cart->SetVelocity(Vec3::lerp(remembered, Vec3::zero(), t), true);
        }
        co_await nextFrame();
    }
    OnLandingFinished();
}

void CartController::OnLandingFinished() {
    if (!cart) {
        return;
    }
    cart->SetActive(false, true, true);
    if (cart->body) {
        cart->body->setVelocity(Vec3::zero());
    }
}

void CartController::OnFinish(float _Multiplier, bool _Perfect) {
    (void)_Perfect;
    if (GameState* game = GameState::Instance()) {
        game->ApplyFlyingCoinsMultiplier(_Multiplier);
        game->ApplyFlyingCoins();
        // HUD: UserInterfaceController::LandingReward(clamp(_Multiplier * 3, 0, 50), _Multiplier, _Perfect).
        game->postGameSuccess = true;
    }
    GameState::SetGameState(EGameState::EndGame);
}

void CartController::SetControllerDead() {
    SetControllerActive(false);
    if (cart) {
        cart->SetActive(false, false, false);
        cart->ToggleGlider(false);
    }
    if (auto* player = dynamic_cast<PlayerCartController*>(this)) {
        player->isGliding = false;
        // Camera: CameraController::SetPlayerDead(true) plugs in here.
        GameState::SetGameState(EGameState::EndGame);
        startTask(SlowCartDown());
    }
}

FrameTask CartController::SlowCartDown() {
    constexpr float kDurationSeconds = 2.0f;
    float elapsed = 0.0f;
    while (elapsed < kDurationSeconds) {
        elapsed += time().frameSeconds();
        if (cart && cart->body) {
            cart->SetVelocity(Vec3::lerp(cart->body->velocity(), Vec3::zero(), elapsed / kDurationSeconds), true);
        }
        co_await nextFrame();
    }
    if (cart && cart->body) {
        cart->body->setKinematic(true);
    }
}

void CartController::Freeze(float time, std::function<void()> OnComplete) {
    if (cart) {
        cart->OnFreeze(true);
    }
    SetControllerActive(false);
    Ref<CartController> self(this);
    TweenManager::of(engine())
        .delayedCall(
            time,
            [self, OnComplete = std::move(OnComplete)] {
                CartController* controller = self.get();
                if (controller == nullptr) {
                    return;
                }
                if (controller->cart) {
                    controller->cart->OnFreeze(false);
                }
                controller->SetControllerActive(true);
                if (OnComplete) {
                    OnComplete();
                }
            },
            true)
        .setLink(*this);
}

void CartController::SetActiveTrackSpline(SplinePath* spline) {
    if (spline == nullptr) {
        return;
    }
    trackSpline = spline;
    activeSplineHelper = spline != mainTrack() ? spline->object().getComponent<SplineHelper>() : nullptr;
}

} // namespace kr
