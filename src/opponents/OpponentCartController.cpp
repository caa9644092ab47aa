#include "opponents/OpponentCartController.h"

#include "carts/Cart.h"
#include "carts/ICartRoster.h"
#include "carts/KartUpgradeController.h"
#include "carts/LooksRandom.h"
#include "carts/PlayerCartController.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "core/IRaceCamera.h"
#include "core/IRaceHud.h"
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

#include <algorithm>
#include <cmath>
#include <limits>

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

bool improvedAI() {
    const ABTestManager* ab = ABTestManager::Instance();
    return ab != nullptr && ab->ImprovedAI();
}

// The waypoint gain grows without bound as the kart closes in; the body never comes this close to the
// centre line under it, so the floor only keeps a zero distance from dividing.
constexpr float kWaypointMinDistance = 0.5f; // units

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
    if (auto* looks = object().getComponentInChildren<KartUpgradeController>(true); looks != nullptr) {
        const int stages = static_cast<int>(looks->cartUpgrades.size());
        looks->SetUpgradeStage(LooksRandom::generator().range(0, stages));
    }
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
    double p = Random::global().range(startAdvantage.x, startAdvantage.y);
    const SplinePath* spline = trackSpline.get();
    if (spline == nullptr) {
        return;
    }
    float lateral = 0.0f;
    if (crowdSlot >= 0) {
        // A crowd drawn onto the centre line of a few percent of the track starts inside itself and
        // the pile throws karts off the track: rows of lanes from the front of the authored range.
        constexpr int kLanes = 3;
        constexpr float kRowSpacing = 5.0f; // units, a kart's length and a gap
        const float length = spline->length();
        const double rowStep = length > 0.0f ? static_cast<double>(kRowSpacing / length) : 0.0;
        p = std::min(static_cast<double>(startAdvantage.x) + rowStep * (crowdSlot / kLanes), 0.99);
        lateral =
            (static_cast<float>(crowdSlot % kLanes) - (kLanes - 1) * 0.5f) * (2.0f * steeringClamp / kLanes);
    }
    const PathSample start = spline->evaluate(p);
    activeTrackSample = start;
    cart->SetPosition(start.position + start.right * lateral + Vec3{0.0f, 0.5f, 0.0f});
    if (cart->cartBase) {
        cart->cartBase->node().setRotation(Quat::lookRotation(start.forward, Vec3::up()));
    }
    if (improvedAI()) {
        BuildWaypointPath();
        RefreshWaypointTarget();
    }
}

void OpponentCartController::BuildWaypointPath() {
    const RacingUtilityController* utilities = RacingUtilityController::Instance();
    if (utilities == nullptr) {
        return;
    }
    const kr::AIDifficulty fallback;
    waypointPaths_.Build(utilities->utilityWaypoints, AIDifficulty ? *AIDifficulty : fallback,
                         Random::global());
}

void OpponentCartController::RefreshWaypointTarget() {
    waypointPaths_.Refresh(trackSpline.get(), activeTrackSample.percent);
}

float OpponentCartController::waypointSteering(float posH, const Vec3& bodyPosition, float& strength) {
    const SplinePath* spline = trackSpline.get();
    waypointPaths_.Advance(spline, activeTrackSample.percent, previousTrackPercent_);
    const AIWaypointInstance* waypoint = waypointPaths_.Active(spline);
    const PathSample at = spline->project(waypoint->position, 0.0, 1.0);
    const float wx = at.rotation.inverse().rotate(waypoint->position - at.position).x;
    const float reach = AIDifficulty ? AIDifficulty->waypointMinTargetingDistance
                                     : kr::AIDifficulty{}.waypointMinTargetingDistance;
    strength = waypointSteeringStrength * reach /
               std::max(Vec3::distance(at.position, bodyPosition), kWaypointMinDistance);
    // Back on the noise, the kart carries on from where the waypoints left it.
    resetDefaultSteeringNoise_ = true;
    return mathf::clamp(wx, -steeringClamp, steeringClamp) - posH;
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

    float strength = steeringStrength;
    const bool onWaypoints = improvedAI() && waypointPaths_.Active(trackSpline.get()) != nullptr;
    const float steering =
        onWaypoints ? waypointSteering(posH, bodyPosition, strength) : defaultSteering(posH);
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
    if (improvedAI()) {
        RefreshWaypointTarget();
    }
}

void OpponentCartController::OnTrackAdopted() {
    // The kart reached a branch it was sent to earlier, or ran off a branch's end onto its parent: the
    // spline changed without a switch of its own.
    if (improvedAI()) {
        RefreshWaypointTarget();
    }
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
    restoreTrackSample(); // a knocked-out kart thrown by a fan steers by the track under it
    if (!cart || !cart->body) {
        co_return;
    }
    cart->body->setUseGravity(false);
    isGliding = true;
    isFinishGlide = finishGlide;
    // isCatchingUp and the extra acceleration stay as they are: the fade never runs.
    activePlayerCatchup_.stop();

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
    if (activeTrackSample.percent > catchupMaxTrackPercentRemaining) {
        return;
    }
    if (forceCatchup) {
        startCatchup(true);
        return;
    }
    const ABTestManager* ab = ABTestManager::Instance();
    const bool newBehavior = ab != nullptr && ab->NewEnemyBehavior();
    const bool improved = ab != nullptr && ab->ImprovedAI();
    if ((!newBehavior && !improved) || randomCatchupTriggered_ || isCatchingUp) {
        return;
    }
    const float p = newBehavior ? randomCatchupProbability
                                : (AIDifficulty != nullptr ? AIDifficulty->randomCatchupProbability : 0.0f);
    if (p >= Random::global().value()) {
        startCatchup(false);
    }
    randomCatchupTriggered_ = true;
}

void OpponentCartController::startCatchup(bool forceCatchup) {
    activePlayerCatchup_.stop();
    ++catchupsStarted_;
    activePlayerCatchup_ = startTask(DoPlayerCatchup(forceCatchup));
}

FrameTask OpponentCartController::DoPlayerCatchup(bool forceCatchup) {
    isCatchingUp = true;
    const ICartRoster* roster = ICartRoster::Instance();
    const PlayerCartController* player = roster != nullptr ? roster->PlayerCart() : nullptr;
    const SplinePath* spline = trackSpline.get();
    // Percents of two different tracks say nothing about who is behind: on a branch beside the
    // player's track the jump would land the kart anywhere along its own, ahead of the player too.
    if (player != nullptr && spline != nullptr && cart && player->trackSpline.get() == spline) {
        const double behind = player->activeTrackSample.percent - catchupCheatJumpPlayerPercentOffset;
        if (behind > activeTrackSample.percent) {
            cart->SetPosition(spline->evaluatePosition(behind) + Vec3{0.0f, 0.5f, 0.0f});
        }
    }
    co_await seconds(forceCatchup ? catchupDelay : catchupDelay * 0.25f);
    const float lead = Random::global().range(catchupLeadMaxLead.x, catchupLeadMaxLead.y);

    while (true) {
        player = roster != nullptr ? roster->PlayerCart() : nullptr;
        const Cart* theirs = player != nullptr ? player->cart.get() : nullptr;
        if (theirs == nullptr || !cart || !cart->body || !theirs->body) {
            break;
        }
        const float dt = time().frameSeconds();
        cart->accelerationAdditions =
            mathf::lerp(cart->accelerationAdditions,
                        catchupAccelerationMultiplier * theirs->acceleration - cart->acceleration, 4.0f * dt);
        const bool ahead = activeTrackSample.percent > player->activeTrackSample.percent &&
                           Vec3::distance(cart->body->position(), theirs->body->position()) >= lead;
        co_await nextFrame();
        if (ahead) {
            break;
        }
    }

    // A geometric decay: long after it stops showing, isCatchingUp is still set.
    while (cart) {
        if (std::fabs(cart->accelerationAdditions) < 8.0f * std::numeric_limits<float>::denorm_min()) {
            break;
        }
        cart->accelerationAdditions = mathf::lerp(cart->accelerationAdditions, 0.0f, time().frameSeconds());
        co_await nextFrame();
    }
    isCatchingUp = false;
}

void OpponentCartController::OnPlayerTriggerEnter(Collider& col) {
    if (col.object().getComponentInParent<PlayerCartController>() != nullptr) {
        isNearPlayer = true;
    }
}

void OpponentCartController::OnPlayerTriggerExit(Collider& col) {
    const auto* player = col.object().getComponentInParent<PlayerCartController>();
    if (player == nullptr) {
        return;
    }
    isNearPlayer = false;
    if (player->activeTrackSample.percent > activeTrackSample.percent) {
        randomCatchupTriggered_ = false; // passed: the next change of places may roll again
    }
}

void OpponentCartController::leaveRaceLayer() {
    object().setLayer(PhysicsLayers::OutOfRace);
    if (cart && cart->body) {
        // Bullet filters a body by its first solid collider's layer.
        for (Collider* collider : cart->body->colliders()) {
            collider->object().setLayer(PhysicsLayers::OutOfRace);
        }
    }
}

void OpponentCartController::KillBounce(float direction, float _ForceFactor) {
    leaveRace();
    leaveRaceLayer();
    const float s = direction < 0.0f ? -1.0f : 1.0f;
    const Quat R = activeTrackSample.rotation;
    const Vec3 D = R.rotate({killBounceDirection.x * s, killBounceDirection.y, killBounceDirection.z});
    const Vec3 E{D.x, 0.0f, D.z};
    startTask(DoKillBounce(s, E, _ForceFactor));
    SetControllerActive(false);

    GameState* game = GameState::Instance();
    const float reward =
        game != nullptr ? game->AddCoins(static_cast<float>(game->opponentKillCoinAmount), true) : 0.0f;
    IRaceCamera* camera = IRaceCamera::Instance();
    if (IRaceHud* hud = IRaceHud::Instance()) {
        // Beside the kart toward where it flies: 2 units on a 9:16 portrait screen, more on wider ones.
        Vec3 screen;
        if (camera != nullptr && cart) {
            const float reach = 2.0f * (camera->Aspect() / 0.5625f);
            screen = camera->WorldToScreenPoint(cart->BodyPosition() + D.normalized() * reach);
        }
        hud->OnOpponentKill(screen, reward);
    }
    if (camera != nullptr) {
        startTask(camera->CameraBop());
    }

    const bool wasCatchingUp = isCatchingUp;
    ICartRoster* roster = ICartRoster::Instance();
    if (roster == nullptr) {
        return;
    }
    roster->KillOpponent(*this);
    if (!wasCatchingUp) {
        return;
    }
    // The catch-up passes on to the kart now directly behind the player.
    const Cart* behind = roster->CartBehindPlayer();
    if (auto* next =
            behind != nullptr ? dynamic_cast<OpponentCartController*>(behind->cartController()) : nullptr) {
        next->PlayerCatchup(true);
    }
}

FrameTask OpponentCartController::DoKillBounce(float directionSign, Vec3 dir, float _ForceFactor) {
    const float d = killBounceDuration;
    float t = -time().frameSeconds();
    while (t < d && cart) {
        t += time().frameSeconds();
        const Vec3 f =
            Vec3::lerp(killBounceVelocitySlopeStart, killBounceVelocitySlopeEnd, d > 0.0f ? t / d : 1.0f);
        const Vec3 local{f.x * directionSign * killBounceStrength * _ForceFactor, f.y * killBounceStrength,
                         f.z * cart->acceleration};
        // The track frame of this step's projection: it is still refreshed while the kart flies.
        const Vec3 v = activeTrackSample.rotation.rotate(local) + dir * 0.5f;
        cart->SetVelocity(v, false);
        cart->SetForward(v);
        co_await nextFrame();
    }
    retireTrackSample();
}

void OpponentCartController::Flatten() {
    if (!cart) {
        return;
    }
    leaveRaceLayer();
    const float a = cart->acceleration;
    cart->acceleration = a * 0.6f;
    Ref<OpponentCartController> self(this);
    cart->OnFlatten([self, a] {
        OpponentCartController* live = self.get();
        if (live == nullptr) {
            return;
        }
        if (live->cart) {
            live->cart->acceleration = a;
        }
        if (ICartRoster* roster = ICartRoster::Instance()) {
            roster->KillOpponent(*live);
        }
    });
}

} // namespace kr
