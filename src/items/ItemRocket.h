#pragma once

#include "items/Item.h"
#include "platform/core/CallbackList.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TaskHandle.h"

namespace kr {

class Cart;
class ParticleEffect;
class SceneObject;
class SoundSource;
class SplinePath;

// The homing rocket. It sets off from under its kart, runs along the main track at its own speed
// and height, turns onto the kart ranked directly ahead once that kart is within lock-on distance,
// and explodes within 1.5 units of it. A flight that runs out of time still hits: the target flips
// wherever the rocket is. A rocket fired by the leader goes for the first opponent in creation
// order, its track point running backwards while it keeps facing along the track.
class ItemRocket : public Item {
public:
    static constexpr float kHitDistance = 1.5f; // units: closer than this, it explodes next frame
    static constexpr float kHeightRate = 4.0f;  // per second: how fast the height follows the track

    float travelStartPercent = 0.0f;
    float pathLength = 0.0f;
    float travelSpeed = 45.0f;         // units per second
    Vec3 pathOffset{0.0f, 1.0f, 0.0f}; // only y: height above the track while following it
    float targetLockOnDistance = 12.0f;
    float m_MaxRocketTime = 6.0f; // seconds
    Ref<SceneObject> m_SmokeParticles;
    Ref<ParticleEffect> m_ExplosionParticles;
    Ref<SceneObject> model; // hidden at the explosion
    CallbackList<> OnTargetHit;

    void ProcessBehaviour(std::function<void()> OnComplete) override;
    EItemKind Kind() const override { return EItemKind::Rocket; }
    bool InUse() const override;
    void ResetForReuse() override;
    void Park() override;

    Cart* target() const { return target_.get(); }
    bool targetBehind() const { return targetBehind_; }
    bool inFlight() const { return flight_.running(); }
    bool exploded() const { return exploded_; }

private:
    FrameTask Flight(bool targetBehind, std::function<void()> OnComplete);

    Ref<SplinePath> trackSpline;
    Ref<Cart> target_;
    bool targetBehind_ = false;
    bool exploded_ = false;
    TaskHandle flight_;
};

} // namespace kr
