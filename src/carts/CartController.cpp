#include "carts/CartController.h"

#include "carts/Cart.h"
#include "carts/ICartRoster.h"
#include "carts/IItemsHolder.h"
#include "carts/PlayerCartController.h"
#include "core/GameState.h"
#include "core/IRaceHud.h"
#include "core/LevelController.h"
#include "platform/math/Vec2.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/TrackMesh.h"
#include "platform/tween/TweenManager.h"
#include "track/RacingUtilityController.h"
#include "track/SplineHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace kr {

SplinePath* CartController::mainTrack() {
    const LevelController* level = LevelController::Instance();
    return level != nullptr ? level->TrackSpline() : nullptr;
}

void CartController::onCreate() {
    cart = object().getComponent<Cart>();
    trackSpline = mainTrack();
}

void CartController::onDestroyed() {
    OnFinishGlideStart.clear();
}

void CartController::onPhysicsStep() {
    const SplinePath* spline = trackSpline.get();
    if (spline == nullptr || !cart || !cart->body) {
        return;
    }
    if (trackSampleRetired_) {
        stepPosition_ = cart->body->position();
        stepSkipped_ = true;
        return;
    }
    activeTrackSample = spline->project(cart->body->position(), 0.0, 1.0, trackHint_);
    // A frozen kart is still in the race, and it still moves: gliding on, or shoved by another kart.
    // Its progress must follow it, or the ranking puts it where it was frozen.
    if (!isActive && !frozen_) {
        return;
    }
    takePendingBranch();
    rejoinParentAtBranchEnd();
    followTrackUnderKart();
    updateTrackProgress();
}

float CartController::halfWidthAt(const SplinePath& spline, const PathSample& at) {
    const TrackMesh* mesh = spline.object().getComponent<TrackMesh>();
    return at.size * (mesh != nullptr ? mesh->settings.widthFactor : 1.0f) * 0.5f;
}

bool CartController::standsOn(const SplinePath& spline, PathSample& sample) const {
    constexpr float kAlongTolerance = 0.5f; // units: farther from the foot is past one end of the path
    constexpr float kMaxRide = 1.5f;        // units of body centre above the surface
    const Vec3 position = cart->body->position();
    sample = spline.project(position, 0.0, 1.0);
    const Vec3 offset = position - sample.position;
    const float height = Vec3::dot(offset, sample.up);
    return std::fabs(Vec3::dot(offset, sample.forward)) < kAlongTolerance &&
           std::fabs(Vec3::dot(offset, sample.right)) <= halfWidthAt(spline, sample) && height >= 0.0f &&
           height <= kMaxRide;
}

void CartController::followTrackUnderKart() {
    SplinePath* current = trackSpline.get();
    if (current == nullptr) {
        return;
    }
    const float lateral =
        Vec3::dot(cart->body->position() - activeTrackSample.position, activeTrackSample.right);
    if (std::fabs(lateral) <= halfWidthAt(*current, activeTrackSample)) {
        return;
    }
    // Where a branch leaves or rejoins, its surface and the main track's lie side by side. A kart
    // pushed across the seam (by a kart cutting across to the branch, or by one it cuts across)
    // would otherwise keep steering for the track it left, straight over the widening gap between
    // the two. It drives on the track it is on instead.
    std::vector<SplinePath*>& candidates = trackCandidates_;
    candidates.assign(1, mainTrack());
    if (const RacingUtilityController* utilities = RacingUtilityController::Instance()) {
        for (const Ref<SplinePath>& track : utilities->secondaryTracks()) {
            candidates.push_back(track.get());
        }
    }
    for (SplinePath* candidate : candidates) {
        PathSample sample;
        if (candidate == nullptr || candidate == current || !standsOn(*candidate, sample)) {
            continue;
        }
        SetActiveTrackSpline(candidate);
        if (trackSpline.get() == candidate) {
            activeTrackSample = sample;
            OnTrackAdopted();
        }
        return;
    }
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
        OnTrackAdopted();
    }
}

void CartController::updateTrackProgress() {
    const RacingUtilityController* utilities = RacingUtilityController::Instance();
    const float T = utilities != nullptr && utilities->totalTrackLengthPercent > 0.0f
                        ? utilities->totalTrackLengthPercent
                        : 1.0f;
    const Vec3 position = cart->body->position();
    const bool onMainTrack = trackSpline.get() != nullptr && trackSpline.get() == mainTrack();
    if (const SplineHelper* helper = activeSplineHelper.get()) {
        trackProgress = helper->GetPercentTotal(position) / T;
    } else if (onMainTrack) {
        trackProgress = static_cast<float>(activeTrackSample.percent) / T;
    }
    // Only the main track ends at the finish: the end of a branch lies mid-race, far from the landing
    // target, and measuring toward it there would throw the kart back down the ranking.
    if (onMainTrack && activeTrackSample.percent >= kLandingStartPercent && utilities != nullptr &&
        utilities->distanceToLandingTarget > 0.0f) {
        const float dx = position.x - utilities->landingTargetXZ.x;
        const float dz = position.z - utilities->landingTargetXZ.y;
        const float d = std::sqrt(dx * dx + dz * dz);
        // Still farther from the target than the track's end is: nothing to add yet. Subtracting
        // there would drop a kart that passes 0.99 behind the one just short of it.
        trackProgress += std::max(0.0f, 1.0f - d / utilities->distanceToLandingTarget) * (T - 1.0f);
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

void CartController::FinishJump() {
    Glide(true);
}

void CartController::OnItemPicked(const std::vector<std::shared_ptr<const ItemData>>& items) {
    if (IItemsHolder* holder = m_ItemsHolder.get()) {
        holder->OnItemPicked(items, *this);
    }
}

void CartController::OnLandingStart() {
    if (ICartRoster* roster = ICartRoster::Instance()) {
        trackProgress =
            static_cast<float>(roster->ActiveCartCount() - roster->FinishedActors()) * 10.0f + 10.0f;
        roster->AddFinishedActor();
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
    if (GameState* game = GameState::Instance()) {
        game->ApplyFlyingCoinsMultiplier(_Multiplier);
        game->ApplyFlyingCoins();
        if (IRaceHud* hud = IRaceHud::Instance()) {
            hud->LandingReward(mathf::clamp(_Multiplier * 3.0f, 0.0f, 50.0f), _Multiplier, _Perfect);
        }
        game->postGameSuccess = true;
    }
    GameState::SetGameState(EGameState::EndGame);
}

void CartController::restoreTrackSample() {
    if (!trackSampleRetired_) {
        return;
    }
    trackSampleRetired_ = false;
    // A projection's answer does not depend on the hint, so this is the sample the step would have
    // left, to the bit. Before any step was skipped the sample is still the last step's own.
    const SplinePath* spline = trackSpline.get();
    if (std::exchange(stepSkipped_, false) && spline != nullptr) {
        activeTrackSample = spline->project(stepPosition_, 0.0, 1.0, trackHint_);
    }
}

void CartController::leaveRace() {
    outOfRace_ = true;
    if (frozen_) {
        frozen_ = false;
        if (cart && cart->freezeParticles) {
            cart->freezeParticles->setActive(false);
        }
    }
}

void CartController::SetControllerDead() {
    leaveRace();
    SetControllerActive(false);
    if (cart) {
        cart->SetActive(false, false, false);
        cart->ToggleGlider(false);
    }
    if (auto* player = dynamic_cast<PlayerCartController*>(this)) {
        player->isGliding = false;
        PlayerCartController::EventOnPlayerDead.invoke(true);
        GameState::SetGameState(EGameState::EndGame);
        slowDownRoutine = startTask(SlowCartDown());
    }
}

FrameTask CartController::SlowCartDown() {
    constexpr float kDurationSeconds = 2.0f;
    float elapsed = 0.0f;
    while (elapsed < kDurationSeconds) {
        elapsed += time().frameSeconds();
        if (cart && cart->body) {
            cart->SetVelocity(Vec3::lerp(cart->body->velocity(), Vec3::zero(), elapsed / kDurationSeconds),
                              true);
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
    frozen_ = true;
    Ref<CartController> self(this);
    TweenManager::of(engine())
        .delayedCall(
            time,
            [self, OnComplete = std::move(OnComplete)] {
                CartController* controller = self.get();
                if (controller == nullptr) {
                    return;
                }
                if (!controller->outOfRace_) {
                    controller->frozen_ = false;
                    if (controller->cart) {
                        controller->cart->OnFreeze(false);
                    }
                    controller->SetControllerActive(true);
                }
                if (OnComplete) {
                    OnComplete();
                }
            },
            true)
        .setLink(*this);
}

double CartController::FindDistanceOnSplineDistanceHeightOffset(const SplinePath& spline,
                                                                const Vec3& startPosition) {
    constexpr int kSamples = 15;
    constexpr float kCloseEnough = 5.0f; // units of height between the glide line and the spline
    float speed = 0.0f;
    float sink = 0.0f;
    const ICartRoster* roster = ICartRoster::Instance();
    if (const PlayerCartController* player = roster != nullptr ? roster->PlayerCart() : nullptr) {
        speed = player->glidingDefaultVelocity * player->glidingJumpAccelerationMultiplier(1.0f) * 0.8f;
        sink = player->glidingGravity;
    }
    const Vec2 direction = Vec2{speed, -sink}.normalized();
    const double p0 = spline.project(startPosition, 0.0, 1.0).percent;
    double best = p0;
    float bestHeight = std::numeric_limits<float>::max();
    for (int i = 0; i < kSamples; ++i) {
        const double percent = p0 + (1.0 - p0) * i / (kSamples - 1);
        const Vec3 sample = spline.evaluatePosition(percent);
        const float h = Vec2::distance({startPosition.x, startPosition.z}, {sample.x, sample.z});
        // A level line (no forward speed) never descends: its height above the spline is the
        // difference in height alone.
        const float m =
            (direction.x != 0.0f ? h / direction.x * direction.y : 0.0f) + startPosition.y - sample.y;
        if (std::fabs(m) < bestHeight) {
            bestHeight = std::fabs(m);
            best = percent;
        }
        if (m > -kCloseEnough && m < kCloseEnough) {
            best = percent;
            break;
        }
    }
    return best * spline.length(0.0, 1.0);
}

void CartController::SetActiveTrackSpline(SplinePath* spline) {
    if (spline == nullptr) {
        return;
    }
    pendingBranch_ = nullptr;
    if (spline != mainTrack() && spline != trackSpline.get() && isBehindStartOf(*spline)) {
        // The branch begins further on: keep to the current track until the kart gets there, or it
        // would steer for a surface that does not exist yet.
        pendingBranch_ = spline;
        return;
    }
    adoptTrackSpline(*spline);
    if (isActive && cart && cart->body) {
        // Switched between physics steps (by a junction's volume, say), the kart would otherwise be
        // ranked for a frame by its progress on the track it left, against the others' on theirs.
        activeTrackSample = spline->project(cart->body->position(), 0.0, 1.0);
        updateTrackProgress();
    }
}

void CartController::adoptTrackSpline(SplinePath& spline) {
    trackSpline = &spline;
    activeSplineHelper = &spline != mainTrack() ? spline.object().getComponent<SplineHelper>() : nullptr;
}

bool CartController::isBehindStartOf(const SplinePath& spline) const {
    if (!cart || !cart->body) {
        return false;
    }
    const PathSample start = spline.evaluate(0.0);
    return Vec3::dot(cart->body->position() - start.position, start.forward) < 0.0f;
}

void CartController::takePendingBranch() {
    SplinePath* branch = pendingBranch_.get();
    if (branch == nullptr || isBehindStartOf(*branch)) {
        return;
    }
    pendingBranch_ = nullptr;
    adoptTrackSpline(*branch);
    activeTrackSample = branch->project(cart->body->position(), 0.0, 1.0);
    OnTrackAdopted();
}

} // namespace kr
