#include "carts/PlayerCartController.h"

#include "carts/Cart.h"
#include "carts/FeverKillData.h"
#include "carts/ICartRoster.h"
#include "carts/IInput.h"
#include "carts/IKnockOutTarget.h"
#include "core/ABTestManager.h"
#include "core/GameState.h"
#include "core/IHapticFeedback.h"
#include "core/IMissionCounter.h"
#include "core/IRaceCamera.h"
#include "core/IRaceHud.h"
#include "core/ISoundPlayer.h"
#include "landing/LandingPad.h"
#include "platform/audio/SoundSource.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quat.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/spline/SplinePath.h"
#include "platform/tween/TweenManager.h"
#include "track/TrackJunction.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kr {
namespace {

constexpr float kLaunchRampSeconds = 0.25f;    // a glide this young is still over the ramp it left from
constexpr float kLandingRayRise = 50.0f;       // units above the body the landing ray starts
constexpr float kSilentThrusterVolume = 1e-3f; // a fading thruster loop this quiet is stopped

// The shorter way round from a to b, in (-180, 180].
float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d <= -180.0f) {
        d += 360.0f;
    }
    return d;
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * mathf::clamp01(t);
}

} // namespace

void PlayerCartController::onCreate() {
    CartController::onCreate();
    if (cart) {
        cart->initialAcceleration = cart->acceleration;
    }
    if (!t) {
        t = &scene().createObject("PlayerTrackFrame");
    }
    // On the start line before the physics world first steps: a kart made mid-step begins only
    // after that step, and left where it was made it would take whatever lies there.
    placeOnStartLine();
}

void PlayerCartController::placeOnStartLine() {
    if (const SplinePath* spline = trackSpline.get(); spline != nullptr && cart) {
        const PathSample start = spline->evaluate(spline->travel(0.0, startDistance));
        cart->SetPosition(start.position + Vec3::up() * 0.5f);
        if (cart->cartBase) {
            cart->cartBase->node().setRotation(Quat::lookRotation(start.forward, Vec3::up()));
        }
        activeTrackSample = start;
        placeTrackFrame(start);
    }
}

void PlayerCartController::onBegin() {
    CartController::onBegin();
    // Again, for a kart given its track only after it was made; the same place for the rest.
    placeOnStartLine();
    if (ICartRoster* roster = ICartRoster::Instance()) {
        Ref<PlayerCartController> self(this);
        roster->OpponentKilled().add([self] {
            if (PlayerCartController* live = self.get()) {
                live->OnOpponentKill();
            }
        });
    }
    // GameState::OnCartUpgradePurchased (the upgrade burst) is subscribed here by the kart looks.
    if (const SoundSource* thrusters = engineThrusterSoundSource.get()) {
        defaultEngineThrusterVolume = thrusters->volume;
    }
    // One knock-out burst made ahead, silent, so the race's first knock-out makes nothing.
    if (killBounceVFX && cart && cart->cartVisuals) {
        if (ParticleEffect* burst = makeKillBurst(cart->cartVisuals->node().position())) {
            burst->stop(true);
        }
    }
}

void PlayerCartController::placeTrackFrame(const PathSample& sample) {
    if (SceneObject* frame = t.get()) {
        frame->node().setPositionAndRotation(sample.position, Quat::lookRotation(sample.forward, Vec3::up()));
    }
}

Quat PlayerCartController::trackFrameRotation() const {
    return Quat::lookRotation(activeTrackSample.forward, Vec3::up());
}

Vec3 PlayerCartController::relativeToTrackFrame(const Vec3& worldPoint) const {
    // Read from the projection that t is placed on, not from t itself: t hangs under the kart and
    // rides along with it after it is placed, so by the next read it would only give back the offset
    // it was placed with, a step old.
    return trackFrameRotation().inverse().rotate(worldPoint - activeTrackSample.position);
}

void PlayerCartController::onFrame() {
    updateEnginePitch();
    updateThrusters();
    if (!isActive || !cart || !cart->body) {
        return;
    }
    const float pointerX = IInput::positionWorld().x;
    updateSteeringTarget(pointerX);
    cartRelativeTrackPosition = relativeToTrackFrame(cart->body->position());
    currentSteeringVelocity = targetSteeringPosition - cartRelativeTrackPosition.x;
    if (laneSwitchPossible && !isGliding && laneSwitchWanted(pointerX)) {
        switchLane(pointerX);
    }
}

void PlayerCartController::updateEnginePitch() {
    if (!cart || !cart->body) {
        return;
    }
    const float forwardSpeed = trackFrameRotation().inverse().rotate(cart->body->velocity()).z;
    const float initial = cart->initialAcceleration != 0.0f ? cart->initialAcceleration : 1.0f;
    const float target = isGliding ? 1.0f : forwardSpeed / initial * accelerationEnginePitchMultiplier;
    currentEnginePitch =
        mathf::lerp(currentEnginePitch, target, accelerationEnginePitchSmoothing * time().frameSeconds());
    if (SoundSource* engineLoop = engineSoundSource.get()) {
        engineLoop->setPitch(currentEnginePitch + accelerationEnginePitchOffset);
    }
}

void PlayerCartController::updateThrusters() {
    SoundSource* thrusters = engineThrusterSoundSource.get();
    if (!engineThrustersActive || thrusters == nullptr) {
        return;
    }
    const float target = feverModeActive ? defaultEngineThrusterVolume : 0.0f;
    thrusters->setVolume(mathf::lerp(thrusters->volume, target, time().frameSeconds() * 3.0f));
    // An exponential fade never comes within float rounding of 0 (it sticks among the denormals), so
    // "faded out" is below hearing: -60 dB of the loop's own level.
    if (!feverModeActive && thrusters->volume <= kSilentThrusterVolume) {
        engineThrustersActive = false;
        thrusters->Stop();
    }
}

void PlayerCartController::updateSteeringTarget(float pointerX) {
    if (IInput::GetButtonDown()) {
        isSteering = true;
        dragStartPosition = pointerX;
        dragStartSteeringPosition = targetSteeringPosition;
    } else if (IInput::GetButtonUp()) {
        isSteering = false;
    } else if (isSteering) {
        targetSteeringPosition =
            dragStartSteeringPosition + (pointerX - dragStartPosition) * steeringStrength;
    }
    targetSteeringPosition =
        mathf::clamp(targetSteeringPosition, -steeringPositionClamp, steeringPositionClamp);
    steeringPercentSigned =
        steeringPositionClamp != 0.0f ? targetSteeringPosition / steeringPositionClamp : 0.0f;
}

bool PlayerCartController::laneSwitchWanted(float pointerX) const {
    const TrackJunction* junction = activeTrackJunction.get();
    if (junction == nullptr) {
        return false;
    }
    const float travel = pointerX - laneStartSteeringPosition;
    const float outerThird = steeringPositionClamp / 3.0f;
    if (junction->leftTurn) {
        return targetSteeringPosition < -outerThird && travel < -steeringSwitchStrength;
    }
    return targetSteeringPosition > outerThird && travel > steeringSwitchStrength;
}

void PlayerCartController::switchLane(float pointerX) {
    const TrackJunction* junction = activeTrackJunction.get();
    const float lateralVelocity = currentSteeringVelocity;
    SetActiveTrackSpline(junction->junctionTargetTrack.get());
    ForceUpdateTrackPosition();
    const float x = cartRelativeTrackPosition.x;
    if (IInput::GetButton()) {
        // Re-expressed in the new track's frame, the target eases in halfway at once and the drag
        // carries on from x + v on the next frame, so the kart keeps its sideways motion through
        // the switch instead of stopping at its own position.
        dragStartPosition = pointerX;
        targetSteeringPosition = x + 0.5f * lateralVelocity;
        dragStartSteeringPosition = x + lateralVelocity;
    } else {
        targetSteeringPosition = x;
    }
    laneSwitchPossible = false;
    if (IRaceHud* hud = IRaceHud::Instance()) {
        hud->SetLaneTurn(junction->leftTurn);
    }
    isLaneSwitchJump = true;
    EventOnLaneSwitch.invoke();
}

void PlayerCartController::onDestroyed() {
    CartController::onDestroyed();
    EventOnFeverMode.clear();
    EventOnBoost.clear();
    EventOnLaneSwitch.clear();
    EventOnPlayerDead.clear();
    EventOnSpeedUpgrade.clear();
}

void PlayerCartController::onPhysicsStep() {
    CartController::onPhysicsStep();
    placeTrackFrame(activeTrackSample);
    if (!isActive || isGliding || !cart || !cart->body) {
        return;
    }
    // The lateral error of this step's position on this step's projection: taken from the last
    // frame instead, it would lag a step behind the kart (and several after a long frame).
    cartRelativeTrackPosition = relativeToTrackFrame(cart->body->position());
    currentSteeringVelocity = targetSteeringPosition - cartRelativeTrackPosition.x;
    const float k = cart->initialAcceleration != 0.0f ? cart->acceleration / cart->initialAcceleration : 1.0f;
    const Vec3 heading = Quat::angleAxis(steeringTurnStrength * currentSteeringVelocity * k, Vec3::up())
                             .rotate(activeTrackSample.forward);
    cart->SetForward(heading);
    cart->SetVelocity(activeTrackSample.forward * cart->acceleration +
                          activeTrackSample.right * (steeringAmount * currentSteeringVelocity * k),
                      true);
    CountMission(EMissionType::DISTANCE, cart->body->velocity().z * 0.01f);
}

void PlayerCartController::SetControllerActive(bool active) {
    CartController::SetControllerActive(active);
    if (SoundSource* engineLoop = engineSoundSource.get(); active && engineLoop != nullptr) {
        engineLoop->Play();
    }
}

void PlayerCartController::SetActiveTrackSpline(SplinePath* spline) {
    if (isGliding && glidingTimeElapsed < 0.25f) {
        return; // the launch ramp is still under the kart
    }
    isGliding = false;
    CartController::SetActiveTrackSpline(spline);
}

void PlayerCartController::OnLaneSwitchEnter(TrackJunction* junction) {
    activeTrackJunction = junction;
    laneStartSteeringPosition = IInput::positionWorld().x;
}

void PlayerCartController::OnTrackAdopted() {
    // The new track's frame is not the old one, so the target is re-expressed in it. It keeps its
    // distance from the kart, the lateral error, so the kart goes on moving sideways as before; a
    // target re-anchored on the kart would stop it dead in the middle of a lane switch.
    const float lateralError = currentSteeringVelocity;
    ForceUpdateTrackPosition();
    anchorSteeringAt(mathf::clamp(cartRelativeTrackPosition.x + lateralError, -steeringPositionClamp,
                                  steeringPositionClamp));
}

void PlayerCartController::ForceUpdateTrackPosition() {
    const SplinePath* spline = trackSpline.get();
    if (spline == nullptr || !cart || !cart->body) {
        return;
    }
    activeTrackSample = spline->project(cart->body->position(), 0.0, 1.0);
    placeTrackFrame(activeTrackSample);
    cartRelativeTrackPosition = relativeToTrackFrame(cart->body->position());
}

void PlayerCartController::ForceUpdateCartInput() {
    anchorSteeringAt(cartRelativeTrackPosition.x);
}

void PlayerCartController::anchorSteeringAt(float target) {
    if (IInput::GetButton()) {
        dragStartPosition = IInput::positionWorld().x;
        dragStartSteeringPosition = target;
    }
    targetSteeringPosition = target;
}

Vec3 PlayerCartController::JumpBodyPosition() const {
    const Cart* body = cart.get();
    return body != nullptr ? body->BodyPosition() : node().position();
}

Vec3 PlayerCartController::GliderBodyPosition() const {
    return JumpBodyPosition();
}

} // namespace kr

namespace kr {

void PlayerCartController::Glide(bool isFinish) {
    // Not while the controller rests: a kart waiting at the start (its body kinematic) would sail
    // through the track, and a parked or knocked-out one would take off again.
    if (isGliding || !isActive) {
        return;
    }
    glideRoutine_ = startTask(DoGlide(isFinish));
}

void PlayerCartController::setGlider(bool open) {
    gliderOpened_ = open;
    if (cart) {
        cart->ToggleGlider(open);
    }
}

void PlayerCartController::anchorGlideDrag() {
    glidingDragStart = IInput::positionWorld().x;
    const float yaw = cart && cart->cartVisuals ? cart->cartVisuals->node().localEulerAngles().y : 0.0f;
    glidingDragStartEulerY = yaw;
    glidingCurrentKartVisualsEulerY = yaw;
    currentGlidingInputSteering = 0.0f;
}

FrameTask PlayerCartController::DoGlide(bool isFinish) {
    PlaySound("Air_Woosh");
    if (SplinePath* main = mainTrack()) {
        trackSpline = main;
    }
    isGliding = true;
    bool endJump = false;
    float t = -time().frameSeconds();
    float D = glideJumpDuration;
    float J = 1.0f;
    const Curve* vertical = &glideJump;
    float V = glidingDefaultVelocity;
    float G = glidingGravity;
    if (isFinish) {
        const float r = glideJumpHeightMultiplier != 0.0f
                            ? glidingBoostVerticalMultiplier / glideJumpHeightMultiplier
                            : 0.0f;
        D = glideJumpDuration * r;
        J = r;
        vertical = &glidingBoostVertical;
        V = flyingAcceleration;
        G = glidingFinishGravity;
        if (IRaceCamera* camera = IRaceCamera::Instance()) {
            camera->SetPlayerFinished(true);
        }
    } else {
        RequestHaptic(EHapticKind::LightImpact);
    }
    float g = G;
    endGlideActive = isFinish;
    gliderOpened_ = false;
    // Without the pointer held the finish glider stays shut: the kart drops faster until a press.
    if (!isFinish || IInput::GetButton()) {
        setGlider(true);
    }
    anchorGlideDrag();

    while (true) {
        if (!isGliding) {
            isLaneSwitchJump = false;
            setGlider(false);
            co_return;
        }
        const float dt = time().frameSeconds();
        float y = 0.0f;
        if (t < D) {
            t += dt;
            y = (*vertical)(t / D) * glideJumpHeightMultiplier * J;
            glidingTimeElapsed = t;
        } else {
            if (!endJump) {
                endJump = true;
                if (isLaneSwitchJump) {
                    OnShortcutJumpPeak.invoke();
                }
                if (isFinish) {
                    const float length = std::sqrt(G * G + V * V);
                    OnFinishGlideStart.invoke(length > 0.0f ? -G / length : 0.0f);
                }
            }
            if (isFinish) {
                g = mathf::lerp(g, gliderOpened_ ? G : glidingFallingGravity, dt * 3.0f);
            }
            y = -g;
        }
        const float jumpTime = D > 0.0f ? t / D : 1.0f;
        const float z = V * glidingJumpAccelerationMultiplier(jumpTime);

        if (IInput::GetButtonDown()) {
            anchorGlideDrag();
            if (isFinish) {
                setGlider(true);
            }
        }
        if (IInput::GetButton()) {
            currentGlidingInputSteering = glidingStrength * (IInput::positionWorld().x - glidingDragStart);
        }
        if (IInput::GetButtonUp() && isFinish) {
            setGlider(false);
        }

        float worldYaw = 0.0f;
        if (cart && cart->cartVisuals) {
            SceneNode& visuals = cart->cartVisuals->node();
            const float target = glidingDragStartEulerY + currentGlidingInputSteering;
            glidingCurrentKartVisualsEulerY =
                lerpAngle(glidingCurrentKartVisualsEulerY, target, glidingSmoothing * dt);
            currentGlidingSteering =
                (target - glidingCurrentKartVisualsEulerY) * glidingTurnStrength * glidingTilt;
            // The vertical speed read as degrees: the nose dips as the kart sinks.
            const float pitch = lerpAngle(visuals.localEulerAngles().x, -y, dt * 12.0f);
            visuals.setLocalEulerAngles({pitch, glidingCurrentKartVisualsEulerY, currentGlidingSteering});
            worldYaw = visuals.eulerAngles().y;
        }
        if (cart) {
            // The glide's own sink replaces the body's gravity.
            cart->SetVelocity(Quat::angleAxis(worldYaw, Vec3::up()).rotate(Vec3(0.0f, y, z)), false);
        }
        co_await nextFrame();
    }
}

void PlayerCartController::OnTrackCollisionEnter(const Contact& contact) {
    if (!isActive || contact.other == nullptr) {
        return;
    }
    const SceneObject& other = contact.other->object();
    if (other.layer() == PhysicsLayers::Cart || other.layer() == PhysicsLayers::OutOfRace) {
        // Another kart is no ground to land on. Karts thrown by the same fan touch mid-air, and
        // ending the glide there would leave this one metres above the track with the bump's push.
        return;
    }
    SplinePath* spline = other.getComponentInParent<SplinePath>();
    const auto followContact = [&] {
        SetActiveTrackSpline(spline);
        ForceUpdateTrackPosition();
        RequestHaptic(EHapticKind::LightImpact);
        ForceUpdateCartInput();
    };
    // Anything else that is no track ends nothing either: the glide would stop with the kart
    // following the main track the glide set, over a branch beside it, and its steering would then
    // drag it sideways over both tracks' walls.
    if (isGliding && spline != nullptr) {
        followContact();
    }
    if (other.layer() == PhysicsLayers::Track && isGliding && glidingTimeElapsed > kLaunchRampSeconds) {
        isGliding = false;
        CartController::SetActiveTrackSpline(spline);
    }
    if (other.layer() == PhysicsLayers::OffTrack) {
        if (!other.compareTag("OfftrackLegal")) {
            SetControllerDead();
        } else if (isGliding) {
            followContact();
        }
    }
}

void PlayerCartController::OnLandingStart() {
    CartController::OnLandingStart();
    isGliding = false;
    if (ICartRoster* roster = ICartRoster::Instance()) {
        roster->SetPlayerFinishPlacing(roster->FinishedActors());
    }
    PlaySound("Drift");
}

void PlayerCartController::OnLandingFinished() {
    CartController::OnLandingFinished();
    if (!cart || !cart->body) {
        finishWithoutResult();
        return;
    }
    const PhysicsWorld& world = PhysicsWorld::of(engine());
    const Vec3 origin = cart->body->position() + Vec3::up() * kLandingRayRise;
    const uint32_t padLayer = PhysicsLayers::maskOf(world.layerFromName("LandingPad"));
    if (const std::optional<RaycastHit> hit =
            world.raycast(origin, Vec3::down(), PhysicsWorld::Unlimited, padLayer)) {
        const SceneObject& hitObject = hit->collider->object();
        if (!hitObject.compareTag("LandingPad")) {
            finishWithoutResult();
            return;
        }
        LandingPad* pad = hitObject.getComponentInParent<LandingPad>();
        const ABTestManager* ab = ABTestManager::Instance();
        IRaceCamera* camera = IRaceCamera::Instance();
        if (pad != nullptr && ab != nullptr && ab->NewEndLevel() && camera != nullptr && cart->cartVisuals) {
            Ref<PlayerCartController> self(this);
            Ref<LandingPad> landedOn(pad);
            camera->OnLandingPad(cart->cartVisuals->node().position(), [self, landedOn] {
                PlayerCartController* player = self.get();
                const LandingPad* landed = landedOn.get();
                if (player == nullptr || landed == nullptr) {
                    return;
                }
                // The pad's own show (LandingPad.Activate) starts here once the pads have one.
                player->OnFinish(landed->Multiplier(), landed->isPerfect());
            });
            return;
        }
        OnFinish(pad != nullptr ? pad->Multiplier() : 1.0f, false);
        return;
    }
    const uint32_t notCarts = PhysicsLayers::All & ~PhysicsLayers::maskOf(world.layerFromName("Cart"));
    const std::optional<RaycastHit> ground =
        world.raycast(origin, Vec3::down(), PhysicsWorld::Unlimited, notCarts);
    if (!ground) {
        finishWithoutResult();
        return;
    }
    if (ground->collider->object().compareTag("OutOfBounds")) {
        if (GameState* game = GameState::Instance()) {
            game->postGameSuccess = false;
        }
        GameState::SetGameState(EGameState::EndGame);
        return;
    }
    OnFinish(1.0f, false);
}

void PlayerCartController::finishWithoutResult() {
    // Nothing under the kart to judge the landing by. Left alone the race would sit in InGame with
    // the kart parked for good, so it counts as a landing beside the pads.
    OnFinish(1.0f, false);
}

void PlayerCartController::OnFinish(float _Multiplier, bool _Perfect) {
    landingMultiplier = _Multiplier;
    CartController::OnFinish(_Multiplier, _Perfect);
    FinishConfetti();
    const ICartRoster* roster = ICartRoster::Instance();
    if (roster != nullptr && cart && roster->LeadingCart() == cart.get()) {
        CountMission(EMissionType::PLACE, 1.0f);
    }
}

void PlayerCartController::FinishConfetti() {
    if (!confetti || !cart || !cart->cartVisuals) {
        return;
    }
    SceneObject& burst = scene().instantiate(confetti, &cart->cartVisuals->node());
    burst.node().setLocalRotation(Quat::identity());
}

void PlayerCartController::Revive() {
    if (!cart || !cart->body) {
        return;
    }
    // Still rolling to rest, the revived kart would be braked to a stop and made kinematic under way.
    slowDownRoutine.stop();
    cart->SetActive(true, false, true);
    SetControllerActive(true);
    if (const SplinePath* spline = trackSpline.get()) {
        const double p = spline->project(cart->body->position(), 0.0, 1.0).percent;
        const PathSample s = spline->evaluate(std::clamp(p, 0.025, 0.9));
        cart->SetPosition(s.position + Vec3::up() * 1.0f);
        cart->SetForward(s.forward, s.up);
    }
    cart->ToggleGlider(false);
    EventOnPlayerDead.invoke(false);
    GameState::SetGameState(EGameState::InGame);
    ForceUpdateTrackPosition();
    anchorSteeringAt(cartRelativeTrackPosition.x);
}

} // namespace kr

namespace kr {
namespace {

constexpr float kNeverKnockOutBehindDegrees = 160.0f; // a ram from further behind than this does nothing
constexpr float kFrontalBumpDegrees = 35.0f;          // a soft ram this close ahead slows the rammer
constexpr float kBumpSlowDownSeconds = 0.75f;
constexpr float kGrowthKillDelaySeconds = 0.3f; // real time: the growth follows the burst

bool kartGrowth() {
    const ABTestManager* ab = ABTestManager::Instance();
    return ab != nullptr && ab->KartGrowth();
}

const FeverKillData& feverKillData(const std::shared_ptr<const FeverKillData>& authored) {
    static const FeverKillData kDefaults;
    return authored != nullptr ? *authored : kDefaults;
}

} // namespace

void PlayerCartController::OnOpponentCollision(const Contact& contact) {
    // A kart already out of the race (squashed by this very touch) is no knock-out a second time.
    if (!isActive || contact.other == nullptr || !cart || !cart->body ||
        contact.other->object().layer() == PhysicsLayers::OutOfRace) {
        return;
    }
    IKnockOutTarget* opponent = contact.other->object().getComponentInParent<IKnockOutTarget>();
    if (opponent == nullptr) {
        return;
    }
    const Vec3 own = cart->body->position();
    const PhysicsBody* theirs = contact.other->attachedBody();
    const Vec3 opponentPosition = theirs != nullptr ? theirs->position() : contact.other->node().position();
    const Vec3 p = contact.points.empty() ? opponentPosition : contact.points.front().position;
    const Vec3 burst = p + (p - own).normalized() * 0.7f + Vec3::up() * 0.5f;
    const int kills = ICartRoster::Instance() != nullptr ? ICartRoster::Instance()->PlayerKills() : 0;
    const FeverKillData& growth = feverKillData(m_FeverKillData);

    if (kartGrowth() && m_IsFeverMode) {
        opponent->KillBounce(currentSteeringVelocity,
                             growth.killFeverKickForceFactor * static_cast<float>(kills) + 1.0f);
        OpponentKillVFX(burst);
        return;
    }
    const float a = Vec3::angle(trackFrameRotation().rotate(Vec3::forward()), opponentPosition - own);
    const bool hardEnough = std::fabs(currentSteeringVelocity) >= killHorizontalSpeed || feverModeActive;
    if (a < kNeverKnockOutBehindDegrees && hardEnough) {
        const ABTestManager* ab = ABTestManager::Instance();
        if (ab != nullptr && ab->ShowKillingOnBoarding()) {
            if (IRaceHud* hud = IRaceHud::Instance()) {
                hud->CheckKillTutorial();
            }
        }
        const float factor =
            kartGrowth() ? growth.killKickForceFactor * static_cast<float>(kills) + 1.0f : 1.0f;
        // The roster has counted the knock-out and run OnOpponentKill before this returns.
        opponent->KillBounce(currentSteeringVelocity, factor);
        OpponentKillVFX(burst);
    } else if (a < kFrontalBumpDegrees) {
        cart->Boost(-1.0f, kBumpSlowDownSeconds, true);
    }
}

void PlayerCartController::OpponentKillVFX(const Vec3& position) {
    if (!killBounceVFX || !cart || !cart->cartVisuals) {
        return;
    }
    SceneNode& visuals = cart->cartVisuals->node();
    for (const Ref<ParticleEffect>& burst : killBursts_) {
        if (burst && !burst->isAlive()) {
            // Placed as a fresh copy would be, and reseeded, so it throws the same particles.
            SceneNode& node = burst->node();
            node.setParent(nullptr, false);
            node.setLocalPosition(position);
            node.setLocalRotation(Quat::identity());
            node.setLocalScale(Vec3::one());
            node.setParent(&visuals, true);
            burst->reseed(burst->settings().seed);
            burst->play();
            return;
        }
    }
    makeKillBurst(position);
}

ParticleEffect* PlayerCartController::makeKillBurst(const Vec3& position) {
    InstantiateOptions at;
    at.position = position;
    at.rotation = Quat::identity();
    // The effect plays as it is enabled; it rides along with the kart from where it burst.
    SceneObject& effect = scene().instantiate(killBounceVFX, nullptr, at);
    effect.node().setParent(&cart->cartVisuals->node(), true);
    ParticleEffect* burst = effect.getComponent<ParticleEffect>();
    if (burst != nullptr) {
        killBursts_.emplace_back(burst);
    }
    return burst;
}

void PlayerCartController::OnOpponentKill() {
    RequestHaptic(EHapticKind::HeavyImpact);
    PlaySound("Hit_Opponent");
    PlaySound("Crash");
    CountMission(EMissionType::KILL, 1.0f);
    if (kartGrowth()) {
        growthVariantKill();
    } else {
        FeverCheck();
    }
}

void PlayerCartController::FeverCheck() {
    const ICartRoster* roster = ICartRoster::Instance();
    const int kills = roster != nullptr ? roster->PlayerKills() : 0;
    if (kills > 0 && kills % 3 == 0 && cart) {
        cart->FeverBoost(feverModeSpeedMltpl, feverModeDuration);
    }
}

void PlayerCartController::growthVariantKill() {
    Ref<PlayerCartController> self(this);
    TweenManager::of(engine()).delayedCall(
        kGrowthKillDelaySeconds,
        [self] {
            PlayerCartController* live = self.get();
            if (live == nullptr || live->m_IsFeverMode) {
                return;
            }
            const FeverKillData& growth = feverKillData(live->m_FeverKillData);
            live->m_KillCount += 1;
            if (live->m_KillCount == growth.killCount) {
                live->ProcessFeverMode();
            } else if (live->cart) {
                live->cart->IncreaseVisualScale(growth.killScaleFactor);
            }
        },
        true);
}

void PlayerCartController::ProcessFeverMode() {
    SetIsFeverMode(true);
    const FeverKillData& growth = feverKillData(m_FeverKillData);
    Ref<PlayerCartController> self(this);
    const float shrink = growth.killFeverScaleFactor;
    TweenManager::of(engine()).delayedCall(
        feverModeDuration,
        [self, shrink] {
            PlayerCartController* live = self.get();
            if (live == nullptr) {
                return;
            }
            if (live->cart) {
                live->cart->IncreaseVisualScale(-shrink);
            }
            live->m_KillCount = 0;
            live->SetIsFeverMode(false);
        },
        true);
    if (cart) {
        cart->FeverBoost(feverModeSpeedMltpl, feverModeDuration);
        cart->IncreaseVisualScale(growth.killFeverScaleFactor);
        cart->ShowFever();
    }
}

void PlayerCartController::SetIsFeverMode(bool fever) {
    m_IsFeverMode = fever;
    EventOnFeverMode.invoke(fever);
}

} // namespace kr
