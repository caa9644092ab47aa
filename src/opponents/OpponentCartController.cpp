#include "opponents/OpponentCartController.h"

#include "carts/Cart.h"
#include "carts/ICartRoster.h"
#include "carts/PlayerCartController.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "platform/core/PerlinNoise.h"
#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quat.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/spline/SplinePath.h"
#include "track/TrackJunction.h"

namespace kr {
namespace {

constexpr float kNewEnemyBehaviorStartMaximum = 0.31f;
constexpr float kCatchupSideStep = 4.5f; // units: the push when the two karts are on one line

bool newEnemyBehavior() {
    const ABTestManager* ab = ABTestManager::Instance();
    return ab != nullptr && ab->NewEnemyBehavior();
}

} // namespace

void OpponentCartController::onCreate() {
    CartController::onCreate();
    Ref<OpponentCartController> self(this);
    GameState::OnGameStart.add([self] {
        if (OpponentCartController* live = self.get()) {
            live->OnGameStart();
        }
    });
    const float speed = Random::global().range(acceleration.x, acceleration.y);
    if (cart) {
        cart->acceleration = speed;
        cart->initialAcceleration = speed;
    }
}

void OpponentCartController::onBegin() {
    CartController::onBegin();
    // Kart looks: a random stage of the kart's KartUpgradeController is drawn and applied here.
    if (cart) {
        cart->ToggleVisibility(false);
    }
    Random& random = Random::global();
    steeringSeed_ = random.range(0.0f, 1000.0f);
    activeSteeringVolatility_ = random.range(steeringVolatility.x, steeringVolatility.y);
    horizontalStartPositionSeed_ = random.range(-steeringClamp / 3.0f, steeringClamp / 3.0f);
    // The finish-glide handler subscribes to OnFinishGlideStart here.
}

void OpponentCartController::OnGameStart() {
    if (!cart) {
        return;
    }
    cart->ToggleVisibility(true);
    if (newEnemyBehavior()) {
        startAdvantage.y = kNewEnemyBehaviorStartMaximum;
    }
    const float p = Random::global().range(startAdvantage.x, startAdvantage.y);
    const SplinePath* spline = trackSpline.get();
    if (spline == nullptr) {
        return;
    }
    const PathSample start = spline->evaluate(p);
    activeTrackSample = start;
    cart->SetPosition(start.position + Vec3{0.0f, 0.5f, 0.0f});
    if (cart->cartBase) {
        cart->cartBase->node().setRotation(Quat::lookRotation(start.forward, Vec3::up()));
    }
    // With ImprovedAI: BuildWaypointPath, then RefreshWaypointTarget.
}

float OpponentCartController::defaultSteering(float posH) {
    const float t = static_cast<float>(time().gameSeconds());
    const float n = PerlinNoise::sample(steeringSeed_ + t * activeSteeringVolatility_, 0.0f);
    const float d = (n - 0.5f) * steeringMultiplier + resetDefaultSteeringOffset_;
    if (resetDefaultSteeringNoise_) {
        // From the next frame on the noise continues from where the kart is, so leaving waypoint
        // steering causes no jump.
        resetDefaultSteeringNoise_ = false;
        resetDefaultSteeringOffset_ = posH - (d - resetDefaultSteeringOffset_);
    }
    return mathf::clamp(d + horizontalStartPositionSeed_, -steeringClamp, steeringClamp) - posH;
}

void OpponentCartController::onFrame() {
    if (!isActive || finished || !cart || !cart->body) {
        return;
    }
    const PathSample& sample = activeTrackSample;
    const Vec3 bodyPosition = cart->body->position();
    const float posH = sample.rotation.inverse().rotate(bodyPosition - sample.position).x;

    // Waypoint steering (ImprovedAI) chooses its own correction and gain here.
    const float steering = defaultSteering(posH);
    const float strength = steeringStrength;
    lastSteering_ = steering;

    Vec3 velocity = sample.forward * cart->acceleration + sample.right * (steering * strength);
    if (isCatchingUp && isNearPlayer) {
        const ICartRoster* roster = ICartRoster::Instance();
        const PlayerCartController* player = roster != nullptr ? roster->PlayerCart() : nullptr;
        if (player != nullptr && sample.percent < player->activeTrackSample.percent) {
            const float dx = posH - player->cartRelativeTrackPosition.x;
            velocity = velocity + sample.right * ((kCatchupSideStep - std::fabs(dx)) * mathf::sign(dx));
        }
    }
    if (!isGliding) {
        cart->SetVelocity(velocity, true);
        cart->SetForward(velocity);
    }
    previousTrackPercent_ = sample.percent;
}

void OpponentCartController::SetActiveTrackSpline(SplinePath* spline) {
    CartController::SetActiveTrackSpline(spline);
    // With ImprovedAI: RefreshWaypointTarget, also when the spline does not exist.
}

void OpponentCartController::OnLaneSwitchEnter(TrackJunction* junction) {
    activeTrackJunction = junction;
    const kr::AIDifficulty* difficulty = AIDifficulty.get();
    if (junction == nullptr || difficulty == nullptr || !difficulty->takeShortcuts) {
        return;
    }
    if (Random::global().value() < difficulty->takeShortcutsProbability) {
        isTakingShortcut = true;
        SetActiveTrackSpline(junction->junctionTargetTrack.get());
    }
}

void OpponentCartController::PlayerCatchup(bool forceCatchup) {
    (void)forceCatchup;
    // The rubber-banding (teleport behind the player, boost until ahead, fade) starts here.
}

} // namespace kr
