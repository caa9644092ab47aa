/*
 * Moves a camera rig after the player's kart and eases the camera's field of view. onCreate
 * subscribes to kart and game events, whose handlers store the offsets, targets and smoothing
 * rates; onPhysicsStep runs whatever step doAction_ holds, and NormalStep eases the rig towards
 * the stored values. OnPreGame finds the player and kart, without which NormalStep leaves the rig
 * alone. OnLandingPad swaps in an empty step so that a tween can move the rig by itself.
 */
#include "presentation/CameraController.h"

#include "carts/Cart.h"
#include "carts/IInput.h"
#include "carts/PlayerCartController.h"
#include "core/GameState.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/spline/SplinePath.h"
#include "platform/tween/TweenManager.h"
#include "presentation/PlayerCartReads.h"
#include "presentation/SpeedParticleController.h"
#include "race/CartManager.h"

#include <cmath>

namespace kr {
namespace {

// The speed streaks: the first effect among the camera object's children (not on the camera itself).
template <typename T> T* firstInChildren(const SceneObject& object) {
    for (SceneNode* child : object.node().children()) {
        if (T* found = child->object().getComponentInChildren<T>(true)) {
            return found;
        }
    }
    return nullptr;
}

// Drops the roll, so a banked track does not tip the camera; NormalStep adds its own tilt from
// steering.
Vec3 pitchYawOnly(const Quat& rotation) {
    const Vec3 euler = rotation.eulerAngles();
    return {euler.x, euler.y, 0.0f};
}

} // namespace

CameraController::CameraController() {
    activeCameraOffset_ = Vec3::zero();
    targetFOV_ = 60;
    // An empty step rather than no function, because onPhysicsStep calls it without a check.
    doAction_ = [] {};
}

PlayerCartController* CameraController::playerCartController() const {
    return playerCartController_.get();
}

void CameraController::onCreate() {
    camera = Ref<Camera>(object().getComponent<Camera>());
    inputCamera = sInputCamera;
    if (Camera* input = inputCamera.get()) {
        Ref<Camera> ref(input);
        // Holds the camera weakly: once it is gone, the screen point is handed back unchanged.
        IInput::setInputProjection([ref](const Vec3& screen) {
            const Camera* live = ref.get();
            return live != nullptr ? live->screenToWorldPoint(screen) : screen;
        });
        // Remembered so that a controller which installed nothing does not clear the projection on
        // its way out.
        installedProjection_ = true;
    }

    // These events are static and keep their handlers, so each one reaches the controller through
    // a weak ref and does nothing once it is gone.
    Ref<CameraController> self(this);
    player_reads::subscribeFeverMode<PlayerCartController>([self](bool fever) {
        if (CameraController* live = self.get()) {
            live->OnFeverModeChanged(fever);
        }
    });
    PlayerCartController::EventOnBoost.add([self](bool started, bool fever) {
        if (CameraController* live = self.get()) {
            live->SpeedFOV(started, fever);
        }
    });
    PlayerCartController::EventOnLaneSwitch.add([self] {
        if (CameraController* live = self.get()) {
            live->OnLaneSwitch();
        }
    });
    PlayerCartController::EventOnPlayerDead.add([self](bool dead) {
        if (CameraController* live = self.get()) {
            live->SetPlayerDead(dead);
        }
    });
    // A faster kart needs a camera that keeps up with it.
    PlayerCartController::EventOnSpeedUpgrade.add([self](float v) {
        if (CameraController* live = self.get()) {
            // Upgrades compound: v = 1.2 multiplies the rate by 1.14, and a second one brings it
            // to about 1.3 times the start.
            live->positionSmoothing *= 0.95f * v;
        }
    });
    GameState::OnPreGame.add([self] {
        if (CameraController* live = self.get()) {
            live->OnPreGame();
        }
    });
    GameState::OnInGame.add([self] {
        if (CameraController* live = self.get()) {
            live->activeCameraOffset_ = Vec3::zero();
        }
    });
    GameState::OnGameEnd.add([self] {
        if (CameraController* live = self.get()) {
            live->activeCameraOffset_ = live->postGameOffset;
        }
    });
}

void CameraController::OnDestroySpecific() {
    // The steering must not keep asking a camera of a scene that is gone.
    if (installedProjection_) {
        IInput::setInputProjection({});
    }
}

void CameraController::OnLaneSwitch() {
    // A second switch inside the window keeps the value from before the first one; remembering the
    // already halved value would leave the camera sluggish for the rest of the race.
    if (!laneSwitchRestore_.running()) {
        rotationSmoothingBeforeLaneSwitch_ = rotationSmoothing;
    } else {
        // Without this stop, the earlier task would restore the full value in the middle of the
        // new window.
        laneSwitchRestore_.stop();
    }
    // Always half of the remembered value: with 8, a first and a second quick switch both give 4.
    rotationSmoothing = rotationSmoothingBeforeLaneSwitch_ * 0.5f;
    laneSwitchRestore_ = startTask(RestoreRotationSmoothing());
}

FrameTask CameraController::RestoreRotationSmoothing() {
    co_await seconds(kLaneSwitchSeconds);
    rotationSmoothing = rotationSmoothingBeforeLaneSwitch_;
}

void CameraController::OnFeverModeChanged(bool fever) {
    // Takes effect when SpeedFOV next copies it; targetFOV_ itself is left alone here.
    speedFOV = fever ? feverFOV : defaultFOV;
}

void CameraController::OnPreGame() {
    PlayerCartController* player = nullptr;
    if (const CartManager* roster = CartManager::Instance(); roster != nullptr) {
        player = roster->playerCart.get();
    }
    // No roster, or one without a player: search the scene instead.
    if (player == nullptr) {
        player = scene().findObjectOfType<PlayerCartController>();
    }
    playerCartController_ = Ref<PlayerCartController>(player);
    // Without a player both refs end up empty, which NormalStep checks for, and the streaks lose
    // their kart too.
    target = player != nullptr ? player->cart : Ref<Cart>();
    if (auto* streaks = firstInChildren<SpeedParticleController>(object())) {
        streaks->cart = target;
    }
    activeCameraOffset_ = preGameOffset;
}

void CameraController::onBegin() {
    const PlayerCartController* player = playerCartController_.get();
    const SplinePath* spline = player != nullptr ? player->trackSpline.get() : nullptr;
    SceneObject* rigObject = rig.get();
    if (spline != nullptr && rigObject != nullptr) {
        // travel turns a distance from the start of the path into the percent that evaluate takes.
        const PathSample start = spline->evaluate(spline->travel(0.0, player->startDistance));
        SceneNode& node = rigObject->node();
        const Vec3 current = node.eulerAngles();
        // Only the heading comes from the track; the rig keeps its own pitch and roll. Starting in
        // place spares the first steps a long sweep to the kart.
        const float yaw = Quat::lookRotation(start.forward, Vec3::up()).eulerAngles().y;
        node.setPositionAndRotation(start.position, Quat::euler(current.x, yaw, current.z));
    }
    SetModeNormal();
}

void CameraController::onPhysicsStep() {
    doAction_();
}

void CameraController::SetModeNormal() {
    followsPlayer_ = true;
    // Captures this directly, because doAction_ is a member and goes with the controller.
    doAction_ = [this] { NormalStep(); };
}

void CameraController::SetModeVoid() {
    followsPlayer_ = false;
    doAction_ = [] {};
}

// Picks a follow point for the kart's state, then eases position, rotation, tilt and field of
// view. Each ease covers rate * dt of the remaining gap: a rate of 5 with dt 0.02 closes a tenth
// of it.
void CameraController::NormalStep() {
    if (isPlayerDead_) {
        return;
    }
    PlayerCartController* player = playerCartController_.get();
    Cart* kart = target.get();
    SceneObject* rigObject = rig.get();
    Camera* cam = camera.get();
    // The camera is not required here, since only the field of view at the end needs it.
    if (player == nullptr || kart == nullptr || rigObject == nullptr) {
        return;
    }
    const SplinePath* spline = player->trackSpline.get();
    PhysicsBody* body = kart->body.get();
    SceneObject* visuals = kart->cartVisuals.get();
    if (spline == nullptr || body == nullptr || visuals == nullptr) {
        return;
    }
    const float dt = time().frameSeconds();
    SceneNode& rigNode = rigObject->node();
    const PathSample& current = player->activeTrackSample;
    const Vec3 right = current.right;
    // The direction comes from a point ahead of the kart, so the view starts turning before the
    // kart reaches the bend.
    const PathSample lookAhead = spline->evaluate(current.percent + spline->travel(0.0, cameraLead));
    const Vec3 bodyPosition = body->position();
    const Vec3 bodyVelocity = body->velocity();
    const bool gliding = player->isGliding;

    Vec3 follow;
    if (gliding || playerFinished) {
        // Gliding wins when both flags are set. The offset is rotated with the kart's visuals, so
        // the camera keeps its place relative to the kart as it turns.
        const Vec3 offset = gliding ? glidingJumpOffset : postGameOffset;
        follow = bodyPosition +
                 right * (player->steeringPercentSigned * 2.0f * flyingVerticalPositionStrength) +
                 visuals->node().rotation().rotate(offset);
    } else if (isFlying) {
        follow = bodyPosition + right * (player->steeringPercentSigned * flyingVerticalPositionStrength) +
                 visuals->node().transformVector(activeCameraOffset_);
    } else {
        const SceneObject* frame = player->t.get();
        // On the ground the rig follows this anchor, not the physics body, with the track sample
        // as fallback. The offset added below is in world axes and does not turn with the kart.
        const Vec3 anchor = frame != nullptr ? frame->node().position() : current.position;
        follow = anchor + right * (player->cartRelativeTrackPosition.x * verticalPositionStrength) +
                 activeCameraOffset_;
    }

    // Rising out of a jump, the camera has to keep up with the climb.
    const float risingFactor = bodyVelocity.y > 0.0f ? 2.0f : 1.0f;
    // The rate is itself eased, so a change in the climb causes no jerk. With
    // glidingPositionSmoothing at 4 it heads for 8 while rising and for 4 otherwise.
    currentGlidingPositionSmoothing_ =
        mathf::lerp(currentGlidingPositionSmoothing_, glidingPositionSmoothing * risingFactor, 3.0f * dt);
    const float followRate = gliding ? currentGlidingPositionSmoothing_ : positionSmoothing;
    rigNode.setPosition(Vec3::lerp(rigNode.position(), follow, followRate * dt));

    currentRotationSmoothing_ = mathf::lerp(
        currentRotationSmoothing_, gliding ? glidingRotationSmoothing : rotationSmoothing, 2.0f * dt);
    if (gliding) {
        // The pitch is held until the end of the glide, then follows the vertical speed: gravity
        // -10 and velocity -20 give (-10 + 20) * 0.3 = 3 degrees.
        const float pitch = player_reads::endGlideActive(*player)
                                ? (player_reads::glidingGravity(*player) - bodyVelocity.y) * 0.3f
                                : rigNode.eulerAngles().x;
        const float yaw = visuals->node().eulerAngles().y;
        rigNode.setRotation(
            Quat::lerp(rigNode.rotation(), Quat::euler(pitch, yaw, 0.0f), currentRotationSmoothing_ * dt));
    } else {
        const Quat ahead = Quat::lookRotation(lookAhead.forward, lookAhead.up);
        rigNode.setRotation(
            Quat::lerp(rigNode.rotation(), Quat::euler(pitchYawOnly(ahead)), currentRotationSmoothing_ * dt));
        if (!isFlying && !playerFinished) {
            // The minus leans against the steering velocity: velocity 2 with strength 3 aims for
            // -6 degrees.
            currentTilt_ = mathf::lerp(currentTilt_, -player->currentSteeringVelocity * tiltStrength,
                                       tiltSmoothing * dt);
            // Must follow setRotation, which writes the whole rotation and would wipe the tilt.
            // Pitch and yaw are read back so that only the roll changes.
            const Vec3 local = rigNode.localEulerAngles();
            rigNode.setLocalEulerAngles({local.x, local.y, currentTilt_});
        }
    }

    if (cam != nullptr) {
        // Converted on each step, so a resized window is picked up without an event.
        const float wanted = FieldOfViewForAspect(static_cast<float>(targetFOV_), cam->aspect());
        cam->setFieldOfView(mathf::lerp(cam->fieldOfView(), wanted, fovSmoothing * dt));
    }
}

void CameraController::SetPlayerDead(bool dead) {
    // While set, NormalStep returns at once, which freezes the rig and the field of view easing as
    // well.
    isPlayerDead_ = dead;
    ParticleEffect* streaks = firstInChildren<ParticleEffect>(object());
    if (dead) {
        if (streaks != nullptr) {
            streaks->stop();
        }
        return;
    }
    activeCameraOffset_ = Vec3::zero();
    if (streaks != nullptr) {
        streaks->play();
    }
}

void CameraController::SpeedFOV(bool speedActive, bool _isFever) {
    // Fever counts only while the boost is active; when it ends, the default applies whatever the
    // second argument says.
    if (speedActive && _isFever) {
        targetFOV_ = feverFOV;
    } else if (speedActive) {
        targetFOV_ = speedFOV;
    } else {
        targetFOV_ = defaultFOV;
    }
}

void CameraController::Glide() {
    // The glide starts from the ground rate, so the follow speed does not jump; NormalStep eases
    // it on from there.
    currentGlidingPositionSmoothing_ = positionSmoothing;
}

void CameraController::ToggleGliding(bool active) {
    // Switching off is ignored: isFlying and the offset stay as they are.
    if (!active) {
        return;
    }
    isFlying = true;
    activeCameraOffset_ = glidingOffset;
}

Vec3 CameraController::WorldToScreenPoint(const Vec3& world) const {
    const Camera* cam = camera.get();
    return cam != nullptr ? cam->worldToScreenPoint(world) : Vec3::zero();
}

float CameraController::FieldOfViewForAspect(float verticalDegrees, float aspect) {
    // Written as a negation so that NaN is caught along with zero and negative aspects, before the
    // division below.
    if (!(aspect > 0.0f) || aspect >= kTunedAspect) {
        return verticalDegrees;
    }
    constexpr float kDegrees = 180.0f / 3.14159265f;
    // Widens the vertical angle on narrower screens so that the horizontal view stays the same. At
    // half of kTunedAspect, 60 degrees gives tan 30 * 2 = 1.155, which is about 98 degrees.
    const float tanHalf = std::tan(verticalDegrees / kDegrees * 0.5f) * kTunedAspect / aspect;
    return 2.0f * std::atan(tanHalf) * kDegrees;
}

float CameraController::Aspect() const {
    const Camera* cam = camera.get();
    // The fallback is 540 / 960, matching the one in ScreenSize.
    return cam != nullptr ? cam->aspect() : 0.5625f;
}

Vec2 CameraController::ScreenSize() const {
    const Camera* cam = camera.get();
    return cam != nullptr
               ? Vec2(static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight()))
               : Vec2(540.0f, 960.0f);
}

FrameTask CameraController::CameraBop() {
    return FieldOfViewPunch(Ref<CameraController>(this));
}

FrameTask CameraController::FieldOfViewPunch(Ref<CameraController> self) {
    const CameraController* controller = self.get();
    if (controller == nullptr || !camera) {
        co_return;
    }
    // Copied up front: the punch may outlive the controller by a frame at a scene change.
    const Ref<Camera> cam = camera;
    const Curve curve = controller->FOVHit;
    const float duration = controller->hitDuration;
    const float startFov = cam->fieldOfView();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        Camera* live = cam.get();
        // Asked for anew each frame, as the engine may have gone while the task was waiting.
        Engine* engine = Engine::current();
        if (live == nullptr || engine == nullptr) {
            co_return;
        }
        // Advanced before the curve is read, so the last sample can pass 1: 0.31 of 0.3 seconds
        // gives about 1.03.
        elapsed += engine->time().frameSeconds();
        // Scales the starting value, not the current one, so factors do not compound: 60 at a
        // curve value of 0.9 is 54.
        live->setFieldOfView(startFov * curve.evaluate(elapsed / duration));
        co_await nextFrame();
    }
    if (Camera* live = cam.get()) {
        // The curve need not end at 1, so the starting value is put back explicitly.
        live->setFieldOfView(startFov);
    }
}

void CameraController::OnLandingPad(const Vec3& _PlayerPos, std::function<void()> _OnComplete) {
    // Comes first, or NormalStep would keep pulling the rig back to the kart during the tween.
    SetModeVoid();
    SceneObject* rigObject = rig.get();
    if (rigObject == nullptr) {
        // The callback still runs without a rig, so a caller waiting for it can go on.
        if (_OnComplete) {
            _OnComplete();
        }
        return;
    }
    SceneNode& rigNode = rigObject->node();
    const Vec3 away = (rigNode.position() - _PlayerPos).normalized();
    // Nine units from the player towards the rig's present place, then raised. With the player at
    // the origin and the rig at (0, 3, 4), the goal is (0, 8.06, 7.2).
    const Vec3 goal = _PlayerPos + away * 9.0f + Vec3(0.0f, 2.66f, 0.0f);
    SceneNode* node = &rigNode;
    // Copied because the parameter is a reference and the tween runs on after this call returns.
    const Vec3 lookTarget = _PlayerPos;
    TweenManager::of(engine())
        .move(rigNode, goal, 0.75f)
        .setDelay(0.3f)
        .onUpdate([node, lookTarget] { node->lookAt(lookTarget); })
        .onComplete(std::move(_OnComplete));
}

} // namespace kr
