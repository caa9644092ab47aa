#include "carts/Cart.h"

#include "carts/CartController.h"
#include "carts/ICartRoster.h"
#include "carts/IInput.h"
#include "carts/PlayerCartController.h"
#include "core/ABTestManager.h"
#include "core/Helpers.h"
#include "core/IHapticFeedback.h"
#include "core/ISoundPlayer.h"
#include "platform/audio/SoundSource.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quat.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/tween/TweenManager.h"

namespace kr {
namespace {

bool itemUnlockingAnimation() {
    const ABTestManager* ab = ABTestManager::Instance();
    return ab != nullptr && ab->ItemUnlockingAnimation();
}

SceneNode* nodeOf(const Ref<SceneObject>& object) {
    return object ? &object->node() : nullptr;
}

} // namespace

float Cart::profileTime(float elapsed, float duration) {
    return duration > 0.0f ? elapsed / duration : 1.0f;
}

CartController* Cart::cartController() const {
    if (!_cartController) {
        _cartController = object().getComponent<CartController>();
    }
    return _cartController.get();
}

Vec3 Cart::BodyPosition() const {
    const PhysicsBody* b = body.get();
    return b != nullptr ? b->position() : node().position();
}

ITrackFollower* Cart::TrackFollower() const {
    return cartController();
}

void Cart::onCreate() {
    if (ICartRoster* roster = ICartRoster::Instance()) {
        roster->RegisterCart(*this);
    }
    if (cartVisuals && body) {
        visualsOffset = cartVisuals->node().position() - body->position();
    }
    applyFriction();
}

void Cart::applyFriction() {
    if (body) {
        body->setFriction(isActive ? drivingFriction : restingFriction);
    }
}

void Cart::onBegin() {
    if (glider) {
        gliderInitialScale = glider->node().localScale();
    }
    // The fever effects' start speed scales with the Speed upgrade, and the driver's freeze
    // highlight starts off, once effects and materials exist.
}

void Cart::onPhysicsStep() {
    const Vec3 touched = groundNormal_;
    groundNormal_ = Vec3::zero();
    if (isActive) {
        alignBaseToGround(touched);
    }
    if (cartVisuals && body) {
        cartVisuals->node().setPosition(body->position() + visualsOffset);
    }
}

void Cart::noteGround(const Contact& contact) {
    // Steeper than this is a wall or the side of a kart alongside, not ground to stand the kart on.
    constexpr float kLeastGroundUp = 0.5f;
    for (const ContactPoint& point : contact.points) {
        if (point.normal.y > kLeastGroundUp && point.normal.y > groundNormal_.y) {
            groundNormal_ = point.normal;
        }
    }
}

void Cart::alignBaseToGround(const Vec3& touched) {
    SceneNode* base = nodeOf(cartBase);
    if (base == nullptr || !body) {
        return;
    }
    // A kart on the ground already knows the ground's normal from its contacts; the ray, which costs
    // more than the rest of the kart's step, is only for one that touches nothing.
    Vec3 normal = touched;
    if (normal.y <= 0.0f) {
        if (const auto hit = PhysicsWorld::of(engine()).raycast(body->position(), Vec3::down(),
                                                                kGroundProbeLength, PhysicsLayers::All)) {
            normal = hit->normal;
        }
    }
    const Vec3 blended = Vec3::lerp(base->up(), normal, time().frameSeconds() * kGroundAlignRate);
    // A miss blends toward zero, which shortens the up vector without turning it: the tilt stays.
    const Vec3 up = blended.lengthSquared() > 1e-10f ? blended.normalized() : base->up();
    const float yaw = cartVisuals ? cartVisuals->node().eulerAngles().y : 0.0f;
    base->setRotation(Quat::fromToRotation(Vec3::up(), up) * Quat::angleAxis(yaw, Vec3::up()));
}

void Cart::onFrame() {
    if (IInput::GetKeyDownG()) {
        OnRocketHit();
    }
}

void Cart::SetVelocity(const Vec3& velocity, bool applyGravity) {
    if (!body) {
        return;
    }
    Vec3 result = velocity + velocity.normalized() * accelerationAdditions;
    result.y = applyGravity ? keptVerticalSpeed(result) : velocity.y;
    body->setVelocity(result);
}

float Cart::keptVerticalSpeed(const Vec3& horizontal) const {
    const float own = body->velocity().y;
    if (own <= 0.0f) {
        return own; // falling or level: gravity has the say, and no ray is spent
    }
    const auto hit = PhysicsWorld::of(engine()).raycast(body->position(), Vec3::down(), kStandingProbeLength,
                                                        PhysicsLayers::maskOf(PhysicsLayers::Track));
    if (!hit || hit->normal.y <= 0.0f) {
        return own;
    }
    // A kart squeezed by another one (beside it on a banked or rising stretch, cutting across it)
    // is pushed upward by the contact. Kept as it is, that push would carry it off the surface and
    // metres into the air; on the track the kart only climbs as fast as the slope it drives along.
    const float alongSurface = -(hit->normal.x * horizontal.x + hit->normal.z * horizontal.z) / hit->normal.y;
    return std::min(own, alongSurface);
}

void Cart::SetForward(const Vec3& forward, std::optional<Vec3> up) {
    if (!cartVisuals) {
        turnBodyToward(forward);
        return;
    }
    SceneNode& visuals = cartVisuals->node();
    const float blend = rotationSmoothing * time().frameSeconds();
    if (up.has_value()) {
        const Vec3 position = visuals.position();
        visuals.lookAt(Vec3::lerp(position + visuals.forward(), position + forward, blend), *up);
    } else {
        const Vec3 blended = Vec3::lerp(visuals.forward(), forward, blend);
        if (blended.lengthSquared() > 1e-10f) {
            visuals.setRotation(Quat::fromToRotation(Vec3::forward(), blended.normalized()));
        }
    }
    // The collider turns with what the player sees. Turned at once to the requested heading, it
    // would swing ahead of the smoothed looks and shove a kart alongside that the looks never touch.
    turnBodyToward(visuals.forward());
}

void Cart::turnBodyToward(const Vec3& heading) {
    if (!body) {
        return;
    }
    // The body's rotation is locked, so without this its collider would keep lying along world z
    // whichever way the kart drives: across the track where it runs along x, a kart would be as wide
    // as it is long and shove a kart driving beside it off the edge. Only the yaw: the collider stays
    // level on the ground.
    const Vec3 flat(heading.x, 0.0f, heading.z);
    if (flat.lengthSquared() <= 1e-10f) {
        return;
    }
    SceneNode* visuals = nodeOf(cartVisuals);
    const Vec3 visualsPosition = visuals != nullptr ? visuals->position() : Vec3::zero();
    const Quat visualsRotation = visuals != nullptr ? visuals->rotation() : Quat::identity();
    body->setRotation(Quat::lookRotation(flat.normalized(), Vec3::up()));
    if (visuals != nullptr) {
        // The visuals hang under the body but carry their own, smoothed heading.
        visuals->setPositionAndRotation(visualsPosition, visualsRotation);
    }
}

void Cart::SetPosition(const Vec3& position) {
    if (!body) {
        return;
    }
    body->setPosition(position);
    body->setVelocity(Vec3::zero());
    body->setAngularVelocity(Vec3::zero());
}

void Cart::SetActive(bool active, bool kinematic, bool setVelZero) {
    isActive = active;
    if (!body) {
        return;
    }
    applyFriction();
    body->setKinematic(kinematic);
    if (setVelZero) {
        body->setVelocity(Vec3::zero());
    }
}

void Cart::Boost(float strengthMultiplier, float duration, bool vfxBurst) {
    if (!isActive) {
        return;
    }
    if (activeBoost) {
        activeBoost.stop();
        setBoostTrails(false);
    }
    if (strengthMultiplier > 0.0f && itemUnlockingAnimation()) {
        setBoostTrails(true);
    }
    activeBoost = startTask(ApplyBoost(strengthMultiplier, duration, vfxBurst));
}

void Cart::setBoostTrails(bool playing) {
    for (const Ref<ParticleEffect>& trail : m_BoostTrail) {
        if (ParticleEffect* effect = trail.get()) {
            playing ? effect->play() : effect->stop();
        }
    }
}

void Cart::ItemBoost(float strengthMultiplier, float duration, bool vfxBurst,
                     std::function<void()> OnComplete) {
    if (!isActive) {
        return;
    }
    if (activeBoost) {
        activeBoost.stop();
        setBoostTrails(false);
    }
    // A callback still pending from an earlier item boost is dropped without being called.
    OnSpeedComplete = std::move(OnComplete);
    if (strengthMultiplier > 0.0f && itemUnlockingAnimation()) {
        setBoostTrails(true);
    }
    activeBoost = startTask(ApplyBoost(strengthMultiplier, duration, vfxBurst));
}

FrameTask Cart::ApplyBoost(float strengthMultiplier, float duration, bool vfxBurst) {
    if (ParticleEffect* burst = boostBurstVFX.get();
        burst != nullptr && vfxBurst && strengthMultiplier > 0.0f) {
        burst->play();
    }
    auto* player = dynamic_cast<PlayerCartController*>(cartController());
    if (player != nullptr) {
        // The pulse comes before the fever check: a slow-down in fever is still felt, only not driven.
        RequestHaptic(EHapticKind::LightImpact);
        if (strengthMultiplier > 0.0f) {
            PlayerCartController::EventOnBoost.invoke(true, player->feverModeActive);
            PlaySound("Boost");
        }
        if (strengthMultiplier <= 0.0f && player->feverModeActive) {
            co_return; // nothing slows the player during fever
        }
    }
    activeBoostDuration = duration == -1.0f ? boostDuration : duration;
    float elapsed = -time().frameSeconds();
    while (elapsed < activeBoostDuration) {
        elapsed += time().frameSeconds();
        accelerationAdditions =
            boost(profileTime(elapsed, activeBoostDuration)) * boostStrength * strengthMultiplier;
        co_await nextFrame();
    }
    if (itemUnlockingAnimation() && strengthMultiplier > 0.0f) {
        setBoostTrails(false);
    }
    accelerationAdditions = 0.0f;
    // For the player outside fever: speed lines stop and the camera's field of view returns.
    if (player != nullptr && strengthMultiplier > 0.0f && !player->feverModeActive) {
        PlayerCartController::EventOnBoost.invoke(false, false);
    }
    if (OnSpeedComplete) {
        std::function<void()> complete = std::move(OnSpeedComplete);
        OnSpeedComplete = nullptr;
        complete();
    }
}

void Cart::FeverBoost(float strengthMultiplier, float duration) {
    if (!isActive) {
        return;
    }
    if (activeFeverBoost) {
        activeFeverBoost.stop();
    }
    ++feverBoostCount_;
    activeFeverBoost = startTask(ApplyFeverBoost(strengthMultiplier, duration));
}

FrameTask Cart::ApplyFeverBoost(float strengthMultiplier, float duration) {
    auto* player = dynamic_cast<PlayerCartController*>(cartController());
    if (player != nullptr && strengthMultiplier > 0.0f) {
        player->engineThrustersActive = true;
        player->feverModeActive = true;
        if (SoundSource* thrusters = player->engineThrusterSoundSource.get()) {
            thrusters->Play();
        }
        // The camera takes its fever field of view; the fever effects start here.
        PlayerCartController::EventOnBoost.invoke(true, true);
    }
    const float length = duration == -1.0f ? boostDuration : duration;
    float elapsed = -time().frameSeconds();
    while (elapsed < length) {
        elapsed += time().frameSeconds();
        accelerationAdditions = feverBoost(profileTime(elapsed, length)) * boostStrength * strengthMultiplier;
        co_await nextFrame();
    }
    accelerationAdditions = 0.0f;
    if (player != nullptr) {
        if (strengthMultiplier > 0.0f) {
            PlayerCartController::EventOnBoost.invoke(false, false);
        }
        player->feverModeActive = false;
    }
}

void Cart::OnRocketHit() {
    if (isStunned) {
        return;
    }
    startTask(RocketHit());
}

FrameTask Cart::RocketHit() {
    const float flipTime = rocketImpactDuration * 0.5f;
    const float idleTime = rocketImpactDuration * 0.5f;
    const Vec3 savedOffset = visualsOffset;
    const float savedAcceleration = acceleration;
    isStunned = true;
    float elapsed = -time().frameSeconds();
    while (elapsed < flipTime) {
        elapsed += time().frameSeconds();
        acceleration = savedAcceleration * stunVelocity(elapsed);
        visualsOffset = savedOffset + Vec3::up() * cartFlip(profileTime(elapsed, flipTime));
        if (cartVisuals) {
            SceneNode& visuals = cartVisuals->node();
            const Vec3 euler = visuals.eulerAngles();
            const float roll = mathf::clamp(profileTime(elapsed, flipTime) * 2.0f * -360.0f, -360.0f, 0.0f);
            visuals.setEulerAngles({euler.x, euler.y, roll});
        }
        co_await nextFrame();
    }
    co_await seconds(idleTime);
    acceleration = initialAcceleration;
    visualsOffset = savedOffset;
    isStunned = false;
}

void Cart::ToggleGlider(bool active) {
    // For the player: the camera takes its gliding smoothing and the skid marks hide while open.
    if (activeGliderToggle) {
        activeGliderToggle.stop();
    }
    activeGliderToggle = startTask(GliderToggle(active));
}

FrameTask Cart::GliderToggle(bool active) {
    if (active) {
        co_await seconds(gliderOpenDelay);
        if (glider) {
            glider->setActive(true);
        }
    }
    // Wing-tip trails switch a third of the way through (helpers::SuperInvoke on this kart).
    float elapsed = -time().frameSeconds();
    while (elapsed < gliderToggleDuration) {
        elapsed += time().frameSeconds();
        const float p = profileTime(elapsed, gliderToggleDuration);
        if (glider) {
            glider->node().setLocalScale(gliderInitialScale * gliderToggleScale(active ? p : 1.0f - p));
        }
        co_await nextFrame();
    }
    if (glider) {
        glider->node().setLocalScale(active ? gliderInitialScale : Vec3::zero());
        if (!active) {
            glider->setActive(false);
        }
    }
}

void Cart::ToggleVisibility(bool visible) {
    if (cartVisuals) {
        cartVisuals->setActive(visible);
    }
    if (actorTag) {
        actorTag->setActive(visible);
        actorTag->node().setPosition({0.0f, 0.0f, -50.0f});
    }
}

void Cart::OnFlatten(std::function<void()> OnComplete) {
    m_FlattenScaleTween.kill(true);
    if (!cartVisuals) {
        return;
    }
    SceneNode& visuals = cartVisuals->node();
    const Vec3 scale = visuals.localScale();
    m_FlattenScaleTween = TweenManager::of(engine())
                              .scale(visuals, {scale.x, 0.1f, scale.z}, 0.25f)
                              .setEase(Ease::OutQuad)
                              .onComplete(std::move(OnComplete));
}

void Cart::IncreaseVisualScale(float scaleFactor) {
    m_KillScaleTween.kill(true);
    if (!cartVisuals) {
        return;
    }
    TweenManager& tweens = TweenManager::of(engine());
    SceneNode& visuals = cartVisuals->node();
    m_KillScaleTween = tweens.scale(visuals, visuals.localScale() + Vec3::one() * scaleFactor, 0.55f)
                           .setEase(Ease::InOutBack, 8.0f, 2.0f);
    // Only the scale tween is remembered; an offset tween still running keeps running beside this one.
    Ref<Cart> self(this);
    const Vec3 offsetGoal = visualsOffset + Vec3::up() * (scaleFactor * 0.5f);
    tweens
        .value([self] { return self ? self->visualsOffset : Vec3::zero(); },
               [self](const Vec3& v) {
                   if (Cart* cart = self.get()) {
                       cart->visualsOffset = v;
                   }
               },
               offsetGoal, 0.55f)
        .setEase(Ease::InOutBack, 8.0f, 2.0f)
        .setLink(*this);
}

void Cart::ShowFever() {
    // The fever-start effect (m_FeverFatFX) plays here.
}

void Cart::OnFreeze(bool active) {
    if (freezeParticles) {
        freezeParticles->setActive(active);
    }
    // The freeze highlight ("_FresnelToggle" 1 or 0) on the kart's and the driver's materials goes here.
    SetActive(!active, false, true);
}

} // namespace kr
