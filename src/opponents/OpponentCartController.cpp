#include "opponents/OpponentCartController.h"

#include "carts/Cart.h"
#include "carts/ICartRoster.h"
#include "carts/PlayerCartController.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "core/LevelController.h"
#include "platform/core/PerlinNoise.h"
#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quat.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/spline/SplinePath.h"
#include "track/RacingUtilityController.h"
#include "track/TrackJunction.h"

namespace kr {
namespace {

constexpr float kNewEnemyBehaviorStartMaximum = 0.31f;
constexpr float kCatchupSideStep = 4.5f;       // units: the push when the two karts are on one line
constexpr double kFinishLaunchPercent = 0.999; // where the finish jump's heading is read
constexpr float kJumpHeightShare = 0.8f;       // opponents jump to four fifths of the curve's height
constexpr int kFanLandingSpread = 25;          // units either way around the glide line's reach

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
    Ref<OpponentCartController> self(this);
    OnFinishGlideStart.add([self](float) {
        if (OpponentCartController* live = self.get()) {
            live->OnFinishGlideStarted();
        }
    });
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
    } else if (isFinishGlide) {
        flyToward(finishGlidingTarget);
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

void OpponentCartController::OnLandingFinished() {
    CartController::OnLandingFinished();
    finished = true;
}

void OpponentCartController::Glide(bool isFinish) {
    startTask(DoGlide(isFinish));
}

FrameTask OpponentCartController::DoGlide(bool finishGlide) {
    if (!cart || !cart->body) {
        co_return;
    }
    cart->body->setUseGravity(false);
    isGliding = true;
    isFinishGlide = finishGlide;
    // A running catch-up routine is stopped here once catch-up exists; isCatchingUp and the extra
    // acceleration are left as they are.

    // The jump is the player's, scaled to this kart's finish-jump height.
    const ICartRoster* roster = ICartRoster::Instance();
    const PlayerCartController* player = roster != nullptr ? roster->PlayerCart() : nullptr;
    const float jumpDuration = player != nullptr ? player->glideJumpDuration : 0.0f;
    const float playerHeight = player != nullptr && player->glideJumpHeightMultiplier > 0.0f
                                   ? player->glideJumpHeightMultiplier
                                   : 1.0f;
    const Curve forwardProfile =
        player != nullptr ? player->glidingJumpAccelerationMultiplier : Curve::constant(1.0f);
    const float m = glidingBoostVerticalMultiplier / playerHeight;
    const float T = jumpDuration * m;
    cart->ToggleGlider(true);

    const SplinePath* main = mainTrack();
    const bool offTheRamp = finishGlide && main != nullptr;
    const PathSample launch = offTheRamp ? main->evaluate(kFinishLaunchPercent) : activeTrackSample;

    // A touch-down ends every routine of the glide, a jump still running included: a kart flying
    // back over its fan starts a second one, and that jump would otherwise throw the landed kart up.
    float t = -time().frameSeconds();
    while (t < T && isGliding) {
        t += time().frameSeconds();
        const float n = T > 0.0f ? t / T : 1.0f;
        // A fan jump follows the track under the kart: held to the launch heading, a jump on a bend
        // leaves the track on the outside and the flight back cuts in over the edge.
        const PathSample& S = offTheRamp ? launch : activeTrackSample;
        const Vec3 heading = Quat::lookRotation(S.forward, Vec3::up()).eulerAngles();
        const Vec3 v = Vec3::up() * (glidingBoostVertical(n) * playerHeight * m * kJumpHeightShare) +
                       S.forward * (flyingAcceleration * forwardProfile(n));
        if (cart->cartVisuals) {
            // Nose up while climbing: the vertical speed read as degrees, as the player's kart does.
            cart->cartVisuals->node().setRotation(Quat::euler(-v.y, heading.y, heading.z));
        }
        cart->SetVelocity(v, false);
        co_await nextFrame();
    }

    if (finishGlide && isGliding) {
        // From here the frame step homes the kart onto the landing spot the handler picks.
        OnFinishGlideStart.invoke(0.0f);
        co_return;
    }

    if (isGliding) {
        glidingTarget = fanGlideTarget();
    }
    while (isGliding) {
        flyToward(glidingTarget);
        co_await nextFrame();
    }
    if (cart && cart->body) {
        cart->body->setUseGravity(true);
    }
}

Vec3 OpponentCartController::fanGlideTarget() {
    bool shortcut = false;
    if (isTakingShortcut) {
        isTakingShortcut = false;
        const TrackJunction* junction = activeTrackJunction.get();
        shortcut = junction != nullptr && junction->jumpTarget;
    }
    // Off a jump shortcut the kart comes down on the track the jump leads to; otherwise on the track
    // it follows. Aimed at the main track from a branch running beside it, the flight would cut
    // sideways (even backwards) over both tracks' walls, and touching a wall counts as landing.
    const SplinePath* following = trackSpline.get() != nullptr ? trackSpline.get() : mainTrack();
    const SplinePath* landing = shortcut ? activeTrackJunction->jumpTarget.get() : following;
    if (landing == nullptr) {
        return cart->body->position();
    }
    const double reach = FindDistanceOnSplineDistanceHeightOffset(*landing, cart->body->position());
    const int spread = Random::global().range(-kFanLandingSpread, kFanLandingSpread);
    const float x = static_cast<float>(reach) + static_cast<float>(spread);
    return landing->evaluatePosition(landing->travel(0.0, x));
}

void OpponentCartController::flyToward(const Vec3& target) {
    const Vec3 d = target - cart->body->position();
    cart->SetVelocity(d.normalized() * flyingAcceleration, false);
    cart->SetForward(d);
}

void OpponentCartController::OnFinishGlideStarted() {
    if (!cart || !cart->body) {
        return;
    }
    cart->body->setUseGravity(false);
    const RacingUtilityController* utilities = RacingUtilityController::Instance();
    const SceneObject* target = utilities != nullptr ? utilities->landingTarget.get() : nullptr;
    if (target == nullptr) {
        // Nothing to home onto: the kart falls onto whatever lies ahead.
        isFinishGlide = false;
        cart->body->setUseGravity(true);
        return;
    }
    const LevelController* level = LevelController::Instance();
    const float radius = level != nullptr ? level->landingCircleRadius : 0.0f;
    const Vec2 c = Random::global().insideUnitCircle() * radius;
    finishGlidingTarget = target->node().position() + Vec3{c.x, 0.0f, c.y};
}

void OpponentCartController::OnTrackCollisionEnter(const Contact& contact) {
    // A kart frozen in the air still lands: missed, its glide would never end and the thawed kart
    // would sit on the track for good.
    if ((!isActive && !frozen()) || !isGliding || contact.other == nullptr) {
        return;
    }
    const SceneObject& other = contact.other->object();
    if (other.layer() != PhysicsLayers::Track) {
        return;
    }
    if (cart) {
        cart->ToggleGlider(false);
    }
    isGliding = false;
    SetActiveTrackSpline(other.getComponentInParent<SplinePath>());
}

void OpponentCartController::PlayerCatchup(bool forceCatchup) {
    (void)forceCatchup;
    // The rubber-banding (teleport behind the player, boost until ahead, fade) starts here.
}

} // namespace kr
