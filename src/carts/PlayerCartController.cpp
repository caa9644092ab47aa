#include "carts/PlayerCartController.h"

#include "carts/Cart.h"
#include "carts/IInput.h"
#include "core/GameState.h"
#include "core/IMissionCounter.h"
#include "core/IRaceHud.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quat.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/spline/SplinePath.h"
#include "track/TrackJunction.h"

namespace kr {

void PlayerCartController::onCreate() {
    CartController::onCreate();
    if (cart) {
        cart->initialAcceleration = cart->acceleration;
    }
    if (!t) {
        t = &scene().createObject("PlayerTrackFrame");
    }
}

void PlayerCartController::onBegin() {
    CartController::onBegin();
    if (const SplinePath* spline = trackSpline.get(); spline != nullptr && cart) {
        const PathSample start = spline->evaluate(spline->travel(0.0, startDistance));
        cart->SetPosition(start.position + Vec3::up() * 0.5f);
        if (cart->cartBase) {
            cart->cartBase->node().setRotation(Quat::lookRotation(start.forward, Vec3::up()));
        }
        activeTrackSample = start;
        placeTrackFrame(start);
    }
    // GameState::OnCartUpgradePurchased (the upgrade burst) and CartManager::OnOpponentKill (the
    // knock-out reactions) are subscribed here by the kart looks and the knock-outs.
    // The thruster source's volume is read into defaultEngineThrusterVolume here once audio exists.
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
    // The engine loop's pitch becomes currentEnginePitch + accelerationEnginePitchOffset, and the fever
    // thrusters fade toward their volume, once audio exists.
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
    // The engine loop starts here when activating, once audio exists.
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
